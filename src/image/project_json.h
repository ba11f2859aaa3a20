// The project as JSON: what a person reads, diffs and edits, and what turns
// back into the same project file.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

#include "model/model.h"

namespace kora {

// Appends text as a quoted JSON string: quotes and backslashes escaped, and
// every byte outside printable ASCII as \u00XX, its Latin-1 character.
void AppendJsonString(std::string& out, const std::string& text);
// Appends a number in decimal, as JSON writes it.
void JsonNumber(std::string& out, uint64_t value);

// Groups in table order, frames with their slot, used segments with their
// index. Stored values outside the enumerations are written as integers; a
// name, area or immediate-response field that its text cannot describe (bytes
// behind the terminator, no terminator, bytes above 0x7F) also gets
// "<key>Bytes", its 18 bytes in HEX.
QByteArray ProjectToJson(const Project& project);

// The data bytes as HEX pairs, trailing zero bytes left out but never fewer
// than a CONST segment's `size`.
std::string SegmentDataHex(const Segment& segment);
// All 18 bytes of a text field as HEX pairs, terminator and what follows it
// included.
std::string FieldHex(const FixedText& field);

// Replaces the link type, parameters and groups of the project; false with the
// path of the offending value in error ("groups[0].frames[1].name: more than
// 16 characters"), the project then unchanged. Only what the format cannot
// hold is refused: the editor's own rules (name order, uniqueness) are not.
// warnings, when given, receives a line for each name given more than once
// ("groups[2].name: \"G1\" is also the name of groups[0].name").
bool ProjectFromJson(const QByteArray& json, Project& project, std::string& error,
                     std::vector<std::string>* warnings = nullptr);

// For other JSON that kora reads: "" when no object names a key twice, else
// the path and the reason ("targets[1].slot: duplicate key"). The reader would
// silently keep the last of the two. The text must be well-formed JSON.
std::string DuplicateKeyProblem(const QByteArray& json);
// A key as a message may quote it: cut to 40 characters, control characters
// escaped.
std::string ShownKey(const QString& key);

}  // namespace kora
