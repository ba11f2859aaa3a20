// The user's language. The editor installs the translators for it at start-up;
// the command line installs none and so speaks English, which scripts parse.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kora {

enum class Language { System, English, Korean };

// The text in the language of the installed translators, or as written when
// none holds it. Texts with a count take n, for their plural forms ("%n").
std::string Translate(const char* context, const char* text, const char* disambiguation = nullptr,
                      int n = -1);

// The text with %1..%9 replaced by the arguments, in one pass, so that an
// argument that itself holds "%2" stays as it is. A translation may put the
// places in another order.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> arguments);

// A stored text for a window: it may carry any byte (from a file or a
// module), each shown as its Latin-1 character.
std::string Latin1ToUtf8(const std::string& bytes);

// Installs on the running application the translators of the language: the
// program's own texts and Qt's own (its buttons and standard dialogs), in place
// of those installed before. System follows the session (LANGUAGE, LANG).
// Gives the language now in effect, English or Korean.
Language InstallTranslators(Language language);
// The language that the last InstallTranslators put in effect; English before.
Language CurrentLanguage();

// The language as kept in the settings file ("System", "English", "Korean"),
// and back; an unknown text reads as nothing.
std::string LanguageKey(Language language);
std::optional<Language> LanguageFromKey(std::string_view key);
// A language as a user names it on a command line: "system", "en", "english",
// "ko", "ko_KR", "korean", "한국어", in any case; nothing for another.
std::optional<Language> LanguageFromName(std::string_view name);

}  // namespace kora
