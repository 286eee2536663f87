/*
 * Renders a tree of messages by recursion: a part that holds a message becomes a string first,
 * then the strings fill the places of the pattern around it. FormatMessage works in Windows-1250
 * and TranslatedMessage in UTF-8, so the first converts the patterns and the second the plain
 * parts.
 */
#include "text/message.h"

#include "text/cp1250.h"

std::string FillPlaces(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
            // With the one argument "a", "%1 %2" gives "a %2": the second place has no text, so
            // its '%' is copied like any other character.
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Holds its own copy of the message, shared by copies of the part; an empty one leaves a null
// pointer and an empty text.
MessagePart::MessagePart(const Message& message)
    : message(message.Empty() ? nullptr : std::make_shared<const Message>(message)) {}

MessagePart MessagePart::Translated(const char* pattern) {
    return MessagePart(Message{pattern, {}});
}

std::string FormatMessage(const Message& message) {
    if (message.Empty()) return std::string();
    std::vector<std::string> args;
    args.reserve(message.parts.size());
    for (const MessagePart& part : message.parts)
        args.push_back(part.message != nullptr ? FormatMessage(*part.message) : part.text);
    return FillPlaces(Win1250(message.pattern), args);
}

std::string TranslatedMessage(const Message& message,
                              const std::function<std::string(const char* pattern)>& translate) {
    if (message.Empty()) return std::string();
    std::vector<std::string> args;
    args.reserve(message.parts.size());
    for (const MessagePart& part : message.parts)
        args.push_back(part.message != nullptr ? TranslatedMessage(*part.message, translate)
                                               : Cp1250ToUtf8(part.text));
    return FillPlaces(translate(message.pattern), args);
}

Message::operator std::string() const {
    return FormatMessage(*this);
}
