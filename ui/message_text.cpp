/*
 * Looks the pattern up in Qt's translations under MessageScope, with UTF-8 passed both ways.
 */
#include "ui/message_text.h"

#include <QCoreApplication>

QString TranslateMessage(const Message& message) {
    return QString::fromStdString(TranslatedMessage(message, [](const char* pattern) {
        return QCoreApplication::translate(MessageScope, pattern).toStdString();
    }));
}
