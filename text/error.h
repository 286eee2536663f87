#pragma once
// The one error type that ends a command: a lower layer throws it with a text for the user
// (a network file that cannot be written, a refused progress-bar range, a shape too large to
// build), and the front end shows that text and goes on.
#include <stdexcept>
#include <string>

#include "text/message.h"

class ZarnError : public std::runtime_error {
public:
    // text: the message as the user sees it, Windows-1250 bytes.
    explicit ZarnError(const std::string& text) : std::runtime_error(text) {}
    // A message that a window shows in its language; what() is its Czech text.
    explicit ZarnError(const Message& message)
        : std::runtime_error(FormatMessage(message)), message(message) {}

    Message message; // none for a plain text
};
