// --register, --submit-replay and --online-status.
#include "online/online_commands.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "online/online_api.h"
#include "online/online_settings.h"
#include "online/outbox.h"
#include "platform/files.h"
#include "platform/user_folder.h"

namespace {

// Runs one command-line request to its end and turns the outcome into an exit status. Register and
// Submit take the same path: settings, parsed address, transport, then one TOnlineApi that makes
// the calls. Submit depends on what Register left behind, since TokenFor finds the token in the
// file written there. Status reads local files and sends nothing. File names are appended straight
// to userFolder, so it has to end with '/'.
constexpr const char* ConfigName = "glintfall.ini";

// The settings and the parsed server address, or a line on stderr and false.
bool ServerOf(const std::string& userFolder, TOnlineSettings& settings, TServerUrl& url) {
  // settings is filled before the checks, because the callers need CaFile and the server's text as
  // well as the parsed url.
  settings = LoadOnlineSettings(userFolder + ConfigName);
  if (settings.Server.empty()) {
    std::fprintf(stderr, "glintfall: no score server is set ([Online] Server= in %s%s)\n", userFolder.c_str(),
                 ConfigName);
    return false;
  }
  std::string error;
  if (!ParseServerUrl(settings.Server, url, error)) {
    std::fprintf(stderr, "glintfall: %s (%s%s)\n", error.c_str(), userFolder.c_str(), ConfigName);
    return false;
  }
  return true;
}

int Register(const std::string& name, const std::string& userFolder) {
  TOnlineSettings settings;
  TServerUrl url;
  if (!ServerOf(userFolder, settings, url)) return 2;
  const auto transport = MakeCurlTransport(settings.CaFile, nullptr);
  // The token is empty because there is none yet: this request is what obtains it.
  TOnlineApi api(*transport, url, "");
  std::string token;
  const TApiResult result = api.Register(name, token);
  if (result.Answer != TAnswer::Done) {
    std::fprintf(stderr, "glintfall: %s %s: %s\n", settings.Server.c_str(),
                 result.Answer == TAnswer::Refused ? "refused the name" : "did not answer", result.Reason.c_str());
    return result.Answer == TAnswer::Refused ? 1 : 2;
  }
  std::string error;
  const std::string tokenFile = userFolder + TokenFileName;
  // The server is stored as the settings spell it, since TokenFor later compares the two texts
  // exactly. Without this file the token is lost to later runs, hence status 2.
  if (!WriteTokenFile(tokenFile, {settings.Server, name, token}, error)) {
    std::fprintf(stderr, "glintfall: %s\n", error.c_str());
    return 2;
  }
  settings.Name = name;
  // A failure here is only reported and the status stays 0: the name is registered and its token
  // is already on disk.
  if (!StoreOnlineSettings(userFolder + ConfigName, settings, error))
    std::fprintf(stderr, "glintfall: the name is registered, but %s\n", error.c_str());
  std::printf("registered \"%s\" with %s; its token is kept in %s\n", PrintableText(name).c_str(),
              settings.Server.c_str(), tokenFile.c_str());
  return 0;
}

// Reads the replay before the settings, so a bad path fails without a request. It then sends the
// run and waits for the verdict in this same call.
int Submit(const std::string& file, const std::string& userFolder) {
  TOutboxEntry entry;
  std::string error;
  // Takes an outbox entry or a plain replay file; the plain one comes back with an empty Ticket.
  if (!TOutbox::Read(file, entry, error)) {
    std::fprintf(stderr, "glintfall: cannot read the replay %s\n", error.c_str());
    return 2;
  }
  TOnlineSettings settings;
  TServerUrl url;
  if (!ServerOf(userFolder, settings, url)) return 2;
  const std::string token = TokenFor(settings, userFolder);
  // Empty covers a missing or damaged token file as well as one that belongs to another server or
  // name.
  if (token.empty()) {
    std::fprintf(stderr, "glintfall: no name is registered with %s (glintfall --register NAME)\n",
                 settings.Server.c_str());
    return 2;
  }
  const auto transport = MakeCurlTransport(settings.CaFile, nullptr);
  TOnlineApi api(*transport, url, token);
  int64_t run = 0;
  const TApiResult sent = api.SubmitRun(entry.Replay, entry.Ticket, run);
  // The file stays where it is, so the same command can be given again later.
  if (sent.Answer == TAnswer::TryLater) {
    std::fprintf(stderr, "glintfall: %s did not take the replay: %s\n", settings.Server.c_str(), sent.Reason.c_str());
    return 2;
  }
  if (sent.Answer != TAnswer::Done) {
    std::printf("refused: %s\n", sent.Reason.c_str());
    return 1;
  }
  // A kept entry of the outbox is the server's now; the worker must not send it again.
  const TOutbox outbox(userFolder);
  // Only a file directly in the outbox is removed. With the folder "/u/outbox/",
  // "/u/outbox/a.gfrun" goes, while "/u/outbox/refused/a.gfrun" has a further '/' and stays, as
  // does a replay kept elsewhere.
  if (file.starts_with(outbox.Folder()) && file.find('/', outbox.Folder().size()) == std::string::npos &&
      !TOutbox(userFolder).Remove(file, error))
    std::fprintf(stderr, "glintfall: %s\n", error.c_str());
  // Up to 60 questions with 500 ms after each, so about 30 seconds plus the time of the requests.
  // A failed question and a run still queued are treated alike: ask again.
  for (int i = 0; i < 60; ++i) {
    TRunState state;
    if (api.Run(run, state).Answer == TAnswer::Done) {
      if (state.State == "verified") {
        std::printf("ranked: run %lld, rank %d on %s, score %lld\n", static_cast<long long>(run), state.Rank,
                    BoardTitle(state.Board).c_str(), static_cast<long long>(state.Score));
        return 0;
      }
      if (state.State == "refused") {
        std::printf("refused: %s\n", state.Reason.c_str());
        return 1;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  // Status 2 because the run is neither ranked nor refused yet, although the server has it.
  std::fprintf(stderr, "glintfall: sent as run %lld, which is not checked yet\n", static_cast<long long>(run));
  return 2;
}

int Status(const std::string& userFolder) {
  const TOnlineSettings settings = LoadOnlineSettings(userFolder + ConfigName);
  const TOutbox outbox(userFolder);
  if (settings.Server.empty()) {
    std::printf("server: none (online play is off; [Online] Server= in %s%s)\n", userFolder.c_str(), ConfigName);
  } else {
    TServerUrl url;
    std::string error;
    // The ?: runs ParseServerUrl before it picks a branch, so error is filled by the time the
    // second text is built. That temporary string lives until printf returns, which keeps its
    // c_str() valid.
    std::printf("server: %s%s\n", settings.Server.c_str(),
                ParseServerUrl(settings.Server, url, error) ? "" : (" (not used: " + error + ")").c_str());
  }
  // Judged from the local token file alone; the server is not asked.
  const bool registered = !settings.Server.empty() && !TokenFor(settings, userFolder).empty();
  std::printf("name: %s%s\n", settings.Name.empty() ? "none" : PrintableText(settings.Name).c_str(),
              registered ? " (registered)" : " (not registered with this server)");
  std::printf("outbox: %zu waiting in %s\n", outbox.Count(), outbox.Folder().c_str());
  return 0;
}

}  // namespace

std::string OnlineUserFolder(const std::string& programFolder) {
  const bool writable = FolderWritable(programFolder);
  // MakeUserDataFolder is called only when the program's own folder cannot be written.
  return ChooseUserFolder(programFolder, writable, writable ? "" : MakeUserDataFolder(), ConfigName);
}

int RunOnlineCommand(const TOnlineRequest& request, const std::string& userFolder) {
  switch (request.Mode) {
    case TOnlineRequest::TMode::Register: return Register(request.Argument, userFolder);
    case TOnlineRequest::TMode::Submit: return Submit(request.Argument, userFolder);
    case TOnlineRequest::TMode::Status: return Status(userFolder);
    case TOnlineRequest::TMode::None: break;
  }
  return 2;
}
