#pragma once
// The window's English catalogue (ui/translations/zarnlab_en.ts) for the programs of the
// command line, which load no Qt: the file's text is built into them and read on first use,
// so the window's translations are the one source of every English text they show.
#include <string>
#include <string_view>

#include "text/language.h"
#include "text/message.h"

// The English text of the Czech text `czech` in the catalogue's context `scope` ("Messages",
// "Chart"), or nullptr when the catalogue has none.
const std::string* EnglishText(std::string_view scope, std::string_view czech);

// The language of the command line's messages and pictures: the system's, as the window
// chooses it (text/language.h); read once.
UiLanguage CliLanguage();

// A message in that language, UTF-8; a pattern that the catalogue lacks stays Czech.
std::string CliMessageText(const Message& message);
