/*
 * Keeps the language in effect and the Qt translators that serve it as process-wide state without
 * a lock, and carries texts between QString and UTF-8 std::string. InstallTranslators changes both
 * together. Translate then looks a text up through QCoreApplication, and Fill puts the values into
 * its places afterwards, so translators see the text with its places still open.
 */
#include "model/i18n.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

namespace kora {

namespace {

Language& Effective() {
  static Language language = Language::English;
  return language;
}

std::vector<std::unique_ptr<QTranslator>>& Installed() {
  static std::vector<std::unique_ptr<QTranslator>> translators;
  return translators;
}

// The first of the session's languages that the program speaks; English for
// one it does not, as for the C locale.
Language SessionLanguage() {
  // Languages that match neither are passed over: "de-DE", "ko-KR", "en-US" in this order gives
  // Korean.
  for (const QString& name : QLocale::system().uiLanguages()) {
    if (name.startsWith(QLatin1String("ko"), Qt::CaseInsensitive)) return Language::Korean;
    if (name.startsWith(QLatin1String("en"), Qt::CaseInsensitive) || name == QLatin1String("C")) {
      return Language::English;
    }
  }
  return Language::English;
}

void Install(const QString& file, const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  // A file that does not load is dropped without a report; its texts then appear as written in the
  // source.
  if (!translator->load(file, folder)) return;
  QCoreApplication::installTranslator(translator.get());
  // Qt keeps only the raw pointer, so this list must own the translator for as long as it is
  // installed.
  Installed().push_back(std::move(translator));
}

}  // namespace

std::string Translate(const char* context, const char* text, const char* disambiguation, int n) {
  return QCoreApplication::translate(context, text, disambiguation, n).toStdString();
}

std::string Latin1ToUtf8(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))
      .toUtf8()
      .toStdString();
}

std::string Fill(std::string_view text, std::initializer_list<std::string_view> arguments) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A place without an argument stays as written: with two arguments "%3" is copied unchanged.
    // Only one digit is read, so "%12" is the first argument followed by "2".
    if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const size_t index = static_cast<size_t>(text[i + 1] - '1');
      if (index < arguments.size()) {
        result += *(arguments.begin() + index);
        ++i;
        continue;
      }
    }
    result += c;
  }
  return result;
}

Language InstallTranslators(Language language) {
  for (const auto& translator : Installed()) QCoreApplication::removeTranslator(translator.get());
  Installed().clear();
  const Language effective = language == Language::System ? SessionLanguage() : language;
  Effective() = effective;
  if (effective == Language::Korean) {
    Install(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Installed last because Qt searches the newest translator first.
    Install(QStringLiteral("kora_ko"), QStringLiteral(":/i18n"));
  }
  return effective;
}

Language CurrentLanguage() {
  return Effective();
}

std::string LanguageKey(Language language) {
  switch (language) {
    case Language::English:
      return "English";
    case Language::Korean:
      return "Korean";
    case Language::System:
      break;
  }
  return "System";
}

std::optional<Language> LanguageFromKey(std::string_view key) {
  // Comparing with LanguageKey keeps both directions in step; the match is exact, case included.
  for (Language language : {Language::System, Language::English, Language::Korean}) {
    if (key == LanguageKey(language)) return language;
  }
  return std::nullopt;
}

std::optional<Language> LanguageFromName(std::string_view name) {
  // "ko-KR" becomes "ko_kr" here, which the "ko_" prefix below accepts.
  const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                           .trimmed()
                           .toLower()
                           .replace('-', '_');
  if (text == QLatin1String("system")) return Language::System;
  if (text == QLatin1String("en") || text.startsWith(QLatin1String("en_")) ||
      text == QLatin1String("english") || text == QLatin1String("c")) {
    return Language::English;
  }
  if (text == QLatin1String("ko") || text.startsWith(QLatin1String("ko_")) ||
      text == QLatin1String("korean") || text == QStringLiteral("한국어")) {
    return Language::Korean;
  }
  return std::nullopt;
}

}  // namespace kora
