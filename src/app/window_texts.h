// The texts of the main window's caption and status labels, and of the About
// box.
#pragma once

#include <string>

#include "link/cpu_connection.h"
#include "model/model.h"

namespace kora {

extern const char kProgramTitle[];  // "Kora Editor"

// "Kora Editor[name]", or "Kora Editor[NONAME]" without a file.
std::string TitleText(const Project& project);
std::string LinkLabelText(LinkType linkType);
// Empty without a selected group.
std::string AsciiLabelText(const Project& project, const Selection& selection);
// The CPU of the connection; empty while not connected.
std::string CpuLabelText(const CpuConnection& cpu);

std::string VersionText();  // "1.10"
std::string DateText();     // "2002.6.8"

}  // namespace kora
