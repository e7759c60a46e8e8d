// The player's own choice between full screen and a window, made with F10: kept in the configuration
// file's [Window] section for the next start. Until the player has chosen, the classic setting
// ([Advanced] FullScreen) decides.
#pragma once
#include <optional>
#include <string>

// The last choice F10 made, when there is one.
std::optional<bool> ReadWindowChoice(const std::string& configPath);
// False with error when the file could not be written.
bool WriteWindowChoice(const std::string& configPath, bool fullScreen, std::string& error);
