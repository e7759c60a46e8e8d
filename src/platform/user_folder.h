// Where the configuration file and the score file live: beside the program, as the game has always
// kept them, unless that folder cannot be written (an installed copy), then in the user's data folder.
#pragma once
#include <string>

// True when a file can be created in folder (checked by creating and removing one, so read-only
// mounts and permissions are both seen, whoever runs the program).
bool FolderWritable(const std::string& folder);

// appFolder when appWritable; otherwise userDataFolder, into which the configuration file beside the
// program is copied once, so the installed defaults still apply. Both folders end with '/'. An empty
// userDataFolder (none could be made) falls back to appFolder.
std::string ChooseUserFolder(const std::string& appFolder, bool appWritable, const std::string& userDataFolder,
                             const std::string& configName);
