/*
 * Probes the disk for the manual's index.html and returns the first one that exists, as an
 * absolute path with the ".." folded away.
 */
#include "app/manual.h"

#include <QDir>
#include <QFileInfo>

namespace kora {

std::optional<std::string> ManualPage(const std::string& programDir, Language language) {
  const QString manual = QStringLiteral("share/doc/kora-editor/manual");
  const QStringList roots = {
      QDir(QString::fromStdString(programDir)).absoluteFilePath(QStringLiteral("../") + manual),
      QStringLiteral("/usr/") + manual,
  };
  QStringList languages;
  if (language == Language::Korean) languages << QStringLiteral("ko");
  languages << QStringLiteral("en");
  for (const QString& root : roots) {
    // The root is the outer loop, so an English page beside the program wins over a Korean one
    // under /usr.
    for (const QString& folder : languages) {
      const QFileInfo page(root + '/' + folder + QStringLiteral("/index.html"));
      if (page.isFile()) return QDir::cleanPath(page.absoluteFilePath()).toStdString();
    }
  }
  return std::nullopt;
}

}  // namespace kora
