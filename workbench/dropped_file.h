#pragma once
// What a file dropped onto the window starts: the same command as the button that would have
// asked for it, with the dropped file as its dialog's answer.
#include <string>

enum class DroppedFileCommand {
    LoadNetwork, // a network file, loaded as the load button loads it
    ReadData,    // anything else, read as "Načíst data ze souboru..." reads it
};

// A network file is one whose name ends in ".ini", in any case; the folders do not count.
DroppedFileCommand DroppedFileCommandOf(const std::string& path);
