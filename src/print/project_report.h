// The project as lines of text: what the print job and kora report put on
// paper, in the words of the frame information view.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace kora {

// Lines without line ends; a segment line keeps its tab between label and value.
// The header names the file, the link type and, when given, the date.
std::vector<std::string> ProjectReport(const Project& project, const std::string& date = {});
// Today as the report's header gives it: "2026-12-23".
std::string ReportDate();
// The foot of each printed page: "Page 2 of 5".
std::string PageFooter(int page, int pages);

}  // namespace kora
