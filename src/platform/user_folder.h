// Where the configuration file and the score file live: beside the program, as the game has always
// kept them, unless that folder cannot be written (an installed copy), then in the user's data folder.
#pragma once
#include <string>

// True when a file can be created in folder (checked by creating and removing one of a fresh name, so
// read-only mounts and permissions are both seen, whoever runs the program, and nothing left there
// before decides it).
bool FolderWritable(const std::string& folder);

// The game's folder in the user's data folder, ending with '/': "glintfall/Glintfall/" under
// xdgDataHome, or under home + "/.local/share" when xdgDataHome is unset, empty or relative (such a
// value is to be ignored). Empty when neither gives an absolute folder.
std::string UserDataFolderOf(const char* xdgDataHome, const char* home);
// The same from the environment, made when missing (for the user alone); empty when it cannot be made.
std::string MakeUserDataFolder();

// appFolder when appWritable; otherwise userDataFolder, into which the configuration file beside the
// program is copied once, so the installed defaults still apply. Both folders end with '/'. An empty
// userDataFolder (none could be made) falls back to appFolder, and so does one that holds no
// configuration file and cannot take the copy: the program folder's file is then read where it is.
std::string ChooseUserFolder(const std::string& appFolder, bool appWritable, const std::string& userDataFolder,
                             const std::string& configName);
