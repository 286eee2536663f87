#pragma once
// A message of the lower layers (text/message.h) in the interface's language: its pattern
// translated, then filled with its texts.
#include <QString>

#include "text/message.h"

QString TranslateMessage(const Message& message);
