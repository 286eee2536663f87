#include "ui/message_text.h"

#include <string>
#include <vector>

#include <QCoreApplication>

#include "text/cp1250.h"

namespace {

std::string Translated(const char* pattern) {
    return QCoreApplication::translate(MessageScope, pattern).toStdString();
}

} // namespace

QString TranslateMessage(const Message& message) {
    if (message.Empty()) return QString();
    std::vector<std::string> args;
    args.reserve(message.parts.size());
    for (const MessagePart& part : message.parts)
        args.push_back(part.message != nullptr ? TranslateMessage(*part.message).toStdString()
                                               : Cp1250ToUtf8(part.text));
    return QString::fromStdString(FillPlaces(Translated(message.pattern), args));
}
