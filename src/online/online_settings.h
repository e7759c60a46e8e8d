// What the player set for the score server in glintfall.ini ([Online] Server=, Name=, CaFile=), the rule
// for which server addresses are accepted, and the token file that proves the name to that server.
#pragma once
#include <string>

// A server address the game may talk to: https:// to any host, plain http:// only to a literal loopback
// address (127.0.0.1 or [::1]), since a name such as "localhost" is whatever the resolver says it is
// and a token sent in the clear must never leave the machine.
struct TServerUrl {
  std::string Scheme;  // "http" or "https"
  std::string Host;    // as written, brackets kept for IPv6
  int Port = 0;        // 0: the scheme's own
  std::string Path;    // a base path without the trailing '/', often empty
  // The address with the API's path after it.
  std::string With(const std::string& apiPath) const;
};

// Fills url from text, or says in error why text is not an address the game talks to.
bool ParseServerUrl(const std::string& text, TServerUrl& url, std::string& error);

struct TOnlineSettings {
  std::string Server;  // empty: online play is off and nothing is ever sent
  std::string Name;
  std::string CaFile;  // a certificate to trust besides the system's (a self-signed server)
};

// The [Online] section of the configuration file; a missing file or key leaves the field empty.
TOnlineSettings LoadOnlineSettings(const std::string& configPath);
// Writes Server= and Name= in one replacement of the file; false and error when it was not changed.
bool StoreOnlineSettings(const std::string& configPath, const TOnlineSettings& settings, std::string& error);

// The secret the server gave for a name, with the server and name it belongs to: a token is only ever
// sent to the server that issued it.
struct TOnlineToken {
  std::string Server;
  std::string Name;
  std::string Token;
};

inline constexpr const char* TokenFileName = "online-token";

// Reads the token file; false and error (naming the file) when it is missing or damaged. error never
// holds the token itself.
bool ReadTokenFile(const std::string& path, TOnlineToken& token, std::string& error);
// Writes it atomically, readable and writable by its owner alone.
bool WriteTokenFile(const std::string& path, const TOnlineToken& token, std::string& error);

// The token for settings when the file holds one of the same server and name; empty otherwise.
std::string TokenFor(const TOnlineSettings& settings, const std::string& userFolder);
