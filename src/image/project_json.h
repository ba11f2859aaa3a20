// The project as JSON: every value that a project file stores, so that a file
// exported and imported again is the same file byte for byte.
#pragma once

#include <QByteArray>
#include <string>

#include "model/model.h"

namespace kora {

// The derived fields (counts, sizes, positions, offsets) are left out: every
// build recomputes them. A name, area or immediate-response field whose bytes
// are not a plain text of at most 16 characters 0x01..0x7F followed by zeros
// (as some files in the field hold) also gets "<field>Bytes": all 18 bytes in
// HEX, which import then takes as they are.
QByteArray ProjectToJson(const Project& project);

// Checks what the format can hold, not the editor's own rules. On failure
// returns false with error naming the offending value's path
// ("groups[0].frames[1].name: ...") and leaves the project unchanged; on
// success the project holds what the JSON describes and nothing else.
bool ProjectFromJson(const QByteArray& json, Project& project, std::string& error);

}  // namespace kora
