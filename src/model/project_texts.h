// The texts that describe a project: the main window's caption and labels,
// the basic parameters as the dialog labels them, and the About box.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "model/number_text.h"
#include "model/prompter.h"

namespace kora {

// "Kora Editor[name]", or "Kora Editor[NONAME]" without a file.
std::string TitleText(const Project& project);
std::string LinkLabelText(LinkType linkType);
// Empty without a selected group.
std::string AsciiLabelText(const Project& project, const Selection& selection);

// The media's name, or "unknown (0x12)" for a code without one in the link type.
std::string MediaText(LinkType linkType, uint16_t media);
// The basic parameters as the dialog labels them, in its order, with their
// values; withUnits gives the time-outs theirs ("20 s").
std::vector<std::pair<std::string, std::string>> ParameterTexts(const Project& project,
                                                                bool withUnits = false);

std::string VersionText();  // "1.10"
std::string DateText();     // "2002.6.8"

}  // namespace kora
