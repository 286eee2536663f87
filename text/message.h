#pragma once
// A text for the user that a window can show in its own language: a Czech pattern with the
// places %1 .. %9 and the texts that fill them, each a plain text or a message of its own. The
// command line and the files keep the Czech text (FormatMessage); a window translates the
// pattern first and fills it afterwards, so that quoted file names and function texts reach
// the user unchanged. Patterns are marked with QT_TRANSLATE_NOOP("Messages", ...), which the
// translation tools find in these Qt-free sources and which is the plain text itself here:
// every text for the user of the layers below the window is such a pattern, and so reaches
// the window's one catalogue of translations.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, text) text
#endif

// The translation scope of every pattern.
inline constexpr const char* MessageScope = "Messages";

struct Message;

struct MessagePart {
    MessagePart(std::string text) : text(std::move(text)) {}
    MessagePart(const char* text) : text(text) {}
    // A message in its place (an error of a lower step inside the message of the command that
    // met it): translated and filled on its own. An empty message is an empty text.
    MessagePart(const Message& message);
    // A part that is itself a pattern without places (UTF-8), translated as a whole.
    static MessagePart Translated(const char* pattern);

    std::string text;                        // Windows-1250, shown as it is
    std::shared_ptr<const Message> message;  // or this message
};

struct Message {
    const char* pattern = nullptr; // UTF-8 Czech; none: no message
    std::vector<MessagePart> parts; // %1 is parts[0]

    bool Empty() const { return pattern == nullptr; }
    // The Czech text, Windows-1250 (FormatMessage).
    operator std::string() const;
};

// The pattern with each %n (1..9) replaced by args[n - 1], in one pass: a place inside a
// filled-in text stays as it is. A place without its text, and every other "%", stay too.
std::string FillPlaces(std::string_view pattern, const std::vector<std::string>& args);
// The Czech text of a message, Windows-1250, its parts' messages in Czech too; empty for no
// message.
std::string FormatMessage(const Message& message);

// The text of a message in a language shown, UTF-8: each pattern (its parts' messages' too)
// given to `translate`, which gives its text in that language (UTF-8), then filled with the
// parts; a plain part is shown as it is. Empty for no message.
std::string TranslatedMessage(const Message& message,
                              const std::function<std::string(const char* pattern)>& translate);

inline bool operator==(const Message& a, const std::string& b) { return std::string(a) == b; }
inline std::ostream& operator<<(std::ostream& out, const Message& m) { return out << std::string(m); }
