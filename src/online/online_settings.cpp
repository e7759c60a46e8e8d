// The server address rule, the [Online] settings and the token file.
#include "online/online_settings.h"

#include <algorithm>
#include <cctype>

#include "platform/files.h"
#include "platform/ini_file.h"

namespace {

// Decides which server addresses are accepted and keeps the player's settings and token in two
// separate files. ParseServerUrl takes the text apart and fills a TServerUrl once all its checks
// have passed; With then builds request addresses from it. The loopback test is a plain text
// comparison on the host without its port, so nothing is resolved. TokenFor joins the two files:
// it reads the token and gives it out when server and name agree with the settings. The functions
// share no state and report failure through a bool and an error text.
bool IsLoopbackLiteral(const std::string& host) { return host == "127.0.0.1" || host == "[::1]"; }

// Checks length and characters, not whether the host exists. A bracketed IPv6 host needs at least
// two characters inside, so "[::]" passes and "[]" does not.
bool HostNameOk(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  if (host.front() == '[') {
    if (host.size() < 4 || host.back() != ']') return false;
    // The range leaves out both brackets. The cast matters because isxdigit is undefined for
    // negative char values.
    return std::all_of(host.begin() + 1, host.end() - 1,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; });
  }
  return std::all_of(host.begin(), host.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; });
}

}  // namespace

// apiPath has to start with '/', as Path has lost its trailing one: port 8443, Path "/base" and
// "/x" end in ":8443/base/x". Port 0 is left out of the text.
std::string TServerUrl::With(const std::string& apiPath) const {
  std::string out = Scheme + "://" + Host;
  if (Port != 0) out += ":" + std::to_string(Port);
  return out + Path + apiPath;
}

bool ParseServerUrl(const std::string& text, TServerUrl& url, std::string& error) {
  url = {};
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 127; })) {
    error = "the server address has a blank or a control character in it";
    return false;
  }
  const size_t colon = text.find("://");
  if (colon == std::string::npos) {
    error = "the server address \"" + text + "\" does not start with https://";
    return false;
  }
  std::string scheme = text.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") {
    error = "the server address \"" + text + "\" is neither https:// nor http://";
    return false;
  }
  const std::string rest = text.substr(colon + 3);
  const size_t slash = rest.find('/');
  // Without a slash the length is npos, which takes the whole rest as authority.
  const std::string authority = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "" : rest.substr(slash);
  // A '?' or '#' can follow the host directly, so both parts are searched. An '@' is refused in
  // the authority only; in a path it is an ordinary character.
  if (path.find_first_of("?#") != std::string::npos || authority.find_first_of("?#@") != std::string::npos) {
    error = "the server address \"" + text + "\" may have neither a user, a query nor a fragment";
    return false;
  }
  while (!path.empty() && path.back() == '/') path.pop_back();
  std::string host = authority;
  int port = 0;
  const size_t close = authority.rfind(']');
  const size_t portColon = authority.rfind(':');
  // The colons of an IPv6 address are not port separators. In "[::1]" the last colon lies before
  // the ']', so there is no port; in "[::1]:8080" it comes after it and 8080 is the port.
  if (portColon != std::string::npos && (close == std::string::npos || portColon > close)) {
    host = authority.substr(0, portColon);
    const std::string digits = authority.substr(portColon + 1);
    // The order keeps std::stoi from throwing: by the time it runs there are one to five digits
    // and nothing else. 99999 gets that far and fails the range test.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(digits) < 1 || std::stoi(digits) > 65535) {
      error = "the server address \"" + text + "\" has no port from 1 to 65535 after its ':'";
      return false;
    }
    port = std::stoi(digits);
  }
  if (!HostNameOk(host)) {
    error = "the server address \"" + text + "\" names no host";
    return false;
  }
  if (scheme == "http" && !IsLoopbackLiteral(host)) {
    error = "the server address \"" + text +
            "\" is plain http://, which only reaches 127.0.0.1 or [::1]: use https://";
    return false;
  }
  url = {scheme, host, port, path};
  return true;
}

TOnlineSettings LoadOnlineSettings(const std::string& configPath) {
  const TIniFile ini(configPath);
  // The values are placed by position, so their order must follow the fields of TOnlineSettings.
  return {ini.ReadString("Online", "Server", ""), ini.ReadString("Online", "Name", ""),
          ini.ReadString("Online", "CaFile", "")};
}

// CaFile is not written here, so a change to that field of settings does not reach the file.
bool StoreOnlineSettings(const std::string& configPath, const TOnlineSettings& settings, std::string& error) {
  TIniFile ini(configPath);
  ini.BeginUpdate();
  ini.WriteString("Online", "Server", settings.Server);
  ini.WriteString("Online", "Name", settings.Name);
  if (ini.EndUpdate()) return true;
  error = ini.LastError();
  return false;
}

// The file is three lines: "server URL", "name NAME", "token SECRET".
bool ReadTokenFile(const std::string& path, TOnlineToken& token, std::string& error) {
  std::string text;
  if (!ReadWholeFile(path, text, error, 4096)) {
    error = "cannot read the token file \"" + path + "\": " + error;
    return false;
  }
  // Collected in a local first, so the caller's token is untouched when a later check fails.
  TOnlineToken read;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a line break still counts; at then passes the end and the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // Split at the first blank only, so a name such as "Ann Lee" stays whole. Unknown keys are
    // skipped, and of a repeated key the last one holds.
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "server") read.Server = value;
    else if (key == "name") read.Name = value;
    else if (key == "token") read.Token = value;
  }
  if (read.Server.empty() || read.Name.empty() || read.Token.empty()) {
    error = "the token file \"" + path + "\" lacks its server, name or token line";
    return false;
  }
  // It goes into a header line: nothing but visible characters, so it can never add a header of its own.
  if (std::any_of(read.Token.begin(), read.Token.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 127; })) {
    error = "the token in the token file \"" + path + "\" has characters no token has";
    return false;
  }
  token = read;
  return true;
}

bool WriteTokenFile(const std::string& path, const TOnlineToken& token, std::string& error) {
  // A line break inside a value would start a new line of the file: the name "x\ntoken y" would
  // add a token line of its own.
  const auto oneLine = [](const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; };
  if (!oneLine(token.Server) || !oneLine(token.Name) || !oneLine(token.Token)) {
    error = "a token, name or server with a line break cannot be kept";
    return false;
  }
  const std::string text = "server " + token.Server + "\nname " + token.Name + "\ntoken " + token.Token + "\n";
  if (WriteFileAtomic(path, text, error, 0600)) return true;
  error = "cannot write the token file \"" + path + "\": " + error;
  return false;
}

// A missing or damaged file simply means no token, so its error text is dropped.
std::string TokenFor(const TOnlineSettings& settings, const std::string& userFolder) {
  TOnlineToken token;
  std::string error;
  if (!ReadTokenFile(userFolder + TokenFileName, token, error)) return "";
  // Compared as text, not as parsed addresses: adding a trailing '/' to Server= already makes it
  // another server here.
  if (token.Server != settings.Server) return "";
  // Names are one without regard to case on the server.
  const auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  // With no Name set, the server alone decides.
  if (!settings.Name.empty() && lower(token.Name) != lower(settings.Name)) return "";
  return token.Token;
}
