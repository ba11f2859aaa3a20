// The usage error of kora-sim and kora-editor, in the words kora uses.
#pragma once

#include <QCommandLineParser>
#include <string>

namespace kora {

// "unknown option '--bogus'" for an option nobody knows, as typed; the
// parser's own text for the other errors (a missing value).
std::string UsageErrorText(const QCommandLineParser& parser);

}  // namespace kora
