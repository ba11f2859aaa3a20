// What the Write, Read and Compare dialogs last chose for a project, kept
// beside it in a small file of its own (the project file holds nothing of it):
// the slot, what was transferred, the Write's verify and the frames it last
// sent, the frame area that Read and Compare read.
#pragma once

#include <optional>
#include <string>

#include "link/cpu_connection.h"

namespace kora {

struct TransferChoices {
  TransferTarget write;
  TransferTarget read;
  TransferTarget compare;
};

// "PLANT.kor" keeps them in "PLANT.kor.transfer".
std::string TransferChoicesPath(const std::string& projectPath);
// Nothing when the project has no such file; a value out of range takes its default.
std::optional<TransferChoices> ReadTransferChoices(const std::string& projectPath);
// False when the file could not be written (a folder one may not write to).
bool WriteTransferChoices(const std::string& projectPath, const TransferChoices& choices);

}  // namespace kora
