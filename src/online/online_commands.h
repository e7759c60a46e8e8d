// The scripts' side of online play: --register, --submit-replay and --online-status, run without a
// window, printing what happened and exiting with a status a script can test.
#pragma once
#include <string>

struct TOnlineRequest {
  enum class TMode { None, Register, Submit, Status };
  TMode Mode = TMode::None;
  std::string Argument;  // the name, or the replay file
};

// Where the configuration, the token and the outbox are: the game's own rule (beside the program when
// that folder can be written, else the user's data folder). Ends with '/'.
std::string OnlineUserFolder(const std::string& programFolder);

// Runs one request against the configured server. --submit-replay exits 0 when the run was ranked, 1
// when the server refused it (the reason is printed), 2 when it could not be read or the server not
// reached; --register 0, 1 (refused, say a name taken) or 2 the same way.
int RunOnlineCommand(const TOnlineRequest& request, const std::string& userFolder);
