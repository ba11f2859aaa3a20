// The project as lines of text: what the print job and kora report put on
// paper, in the words of the frame information view.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace kora {

// Lines without line ends; a segment line keeps its tab between label and value.
std::vector<std::string> ProjectReport(const Project& project);

}  // namespace kora
