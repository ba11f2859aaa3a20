#include "model/usage_text.h"

namespace kora {

std::string UsageErrorText(const QCommandLineParser& parser) {
  const QStringList unknown = parser.unknownOptionNames();
  if (unknown.isEmpty()) return parser.errorText().toLocal8Bit().toStdString();
  // The parser keeps the name without its dashes: one for a letter, two for a word.
  const QString& name = unknown.first();
  const QString typed = (name.size() == 1 ? "-" : "--") + name;
  return "unknown option '" + typed.toLocal8Bit().toStdString() + "'";
}

}  // namespace kora
