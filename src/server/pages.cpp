// The pages a person reads: plain HTML and one inline style sheet, no script; the game's night-blue
// well, its yellow headings and its block-letter look; one column that fits a phone.
#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "server/service.h"

namespace {

// Head puts this into every page. The classes refused, queued and verified are matched by the
// State text that the player and run pages write as a class name, so a renamed state loses its
// colour until its rule is renamed too. The second column of every table is left-aligned, the
// others right-aligned.
const char* Style = R"(<style>
body{margin:0;background:#070b18;color:#e8ecf8;font:bold 15px/1.5 "DejaVu Sans Mono","Liberation Mono",monospace;
letter-spacing:.06em;-webkit-font-smoothing:none;font-smooth:never}
main{max-width:720px;margin:0 auto;padding:12px}
h1{color:#f4d35e;font-size:22px;letter-spacing:.3em;text-transform:uppercase;margin:8px 0;text-shadow:2px 2px 0 #3a2a00}
h2{color:#f4d35e;font-size:16px;text-transform:uppercase;margin:16px 0 6px}
a{color:#8fb4ff}a:visited{color:#b49cff}
nav a{display:inline-block;margin:0 10px 6px 0;padding:2px 8px;border:2px solid #34508f;background:#0e1630;text-decoration:none}
.well{border:3px solid #2b3f73;background:#0b1126;padding:8px;box-shadow:inset 0 0 0 2px #101a38}
table{border-collapse:collapse;width:100%}th{color:#f4d35e;text-align:right;padding:2px 6px;font-weight:bold}
td{text-align:right;padding:2px 6px;border-top:1px solid #18244a}th:nth-child(2),td:nth-child(2){text-align:left}
.refused{color:#ff7b7b}.queued{color:#f4d35e}.verified{color:#7ee08a}
svg{width:100%;height:auto;background:#050814;border:2px solid #2b3f73}
footer{color:#6f7ca8;font-size:12px;margin-top:16px}
</style>)";

// Opens the html, body and main elements that Foot closes, so every page begins with one and ends
// with the other. The title is escaped here; callers pass it as plain text.
std::string Head(const std::string& title) {
  return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width, initial-scale=1\"><title>" +
         HtmlEscape(title) + " - Glintfall scores</title>" + Style + "</head><body><main>";
}

// The same five boards, in the same order, as the list in IndexPage; a board added to one belongs
// in the other.
std::string Nav() {
  return "<nav><a href=\"/boards/daily\">Today's daily</a><a href=\"/boards/easy\">Easy</a>"
         "<a href=\"/boards/medium\">Medium</a><a href=\"/boards/hard\">Hard</a><a href=\"/boards/classic\">Classic</a></nav>";
}

std::string Foot() {
  return "<footer>Every score here was replayed by the server before it was ranked.</footer></main></body></html>";
}

// The name appears in two forms: percent-encoded in the path and HTML-escaped in the visible text.
// The encoding works byte by byte, so a space becomes %20 and a two-byte UTF-8 letter becomes two
// groups such as %C3%A9.
std::string PlayerLink(const std::string& name) {
  std::string path;
  // The bytes must be unsigned: a negative char is not allowed in isalnum, and %02X would print it
  // with eight digits, too many for buf.
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      path += static_cast<char>(c);
    } else {
      // A percent sign, two hex digits and the closing zero fill the four bytes exactly.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      path += buf;
    }
  }
  return "<a href=\"/players/" + path + "\">" + HtmlEscape(name) + "</a>";
}

// Turns a board's key into its heading, "easy" into "Easy". The result is not escaped.
std::string Title(const std::string& board) {
  if (board == "daily") return "Daily";
  std::string t = board;
  if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  return t;
}

// Score and chain level over the game's time, from the points the verification kept.
std::string Chart(const std::string& courseJson) {
  // With exceptions switched off, malformed text gives a discarded value, so a run with an empty
  // or damaged course still gets its page, with a sentence in place of the chart.
  const nlohmann::json course = nlohmann::json::parse(courseJson, nullptr, false);
  if (course.is_discarded() || !course.is_array() || course.empty()) return "<p>No course was kept for this run.</p>";
  // The maxima start at 1 because the scales below divide by them; a course of nothing but zeros
  // is then drawn along the bottom line instead of dividing by zero.
  double maxMs = 1, maxScore = 1, maxChain = 1;
  for (const auto& p : course) {
    // Each point is an array of time in milliseconds, score and chain level. One point of another
    // shape gives up the whole chart.
    if (!p.is_array() || p.size() != 3) return "<p>No course was kept for this run.</p>";
    maxMs = std::max(maxMs, p[0].get<double>());
    maxScore = std::max(maxScore, p[1].get<double>());
    maxChain = std::max(maxChain, p[2].get<double>());
  }
  // The margins leave a plot 600 - 56 - 30 = 514 wide and 240 - 12 - 28 = 200 high. The frame,
  // grid lines and labels below repeat these numbers as literals, so a change here has to be
  // carried over to them.
  const double W = 600, H = 240, L = 56, R = 30, T = 12, B = 28;
  // Half of the longest time lands at 56 + 514 / 2 = 313.
  auto x = [&](double ms) { return L + (W - L - R) * ms / maxMs; };
  // SVG counts y downwards, hence the 1 minus: the highest score lies at 12, half of it at 112 and
  // zero at 212.
  auto ys = [&](double s) { return T + (H - T - B) * (1 - s / maxScore); };
  // The chain level has a scale of its own, so its maximum reaches the top too, however small it
  // is beside the score. The label at the right edge belongs to this scale.
  auto yc = [&](double c) { return T + (H - T - B) * (1 - c / maxChain); };
  std::string score, chain;
  char buf[200];
  for (const auto& p : course) {
    std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x(p[0].get<double>()), ys(p[1].get<double>()));
    score += buf;
  }
  for (const auto& p : course) {
    const double c = p[2].get<double>();
    // A point without a chain gets no bar, which would have no height anyway; the score line above
    // still includes it.
    if (c <= 0) continue;
    // Moved left by 1.5, the 3 wide bar is centred on its moment. It reaches from its level down
    // to the bottom line: level 2 of at most 4 starts at 112 and is 240 - 28 - 112 = 100 high.
    std::snprintf(buf, sizeof buf, "<rect x=\"%.1f\" y=\"%.1f\" width=\"3\" height=\"%.1f\" fill=\"#b070ff\" fill-opacity=\"0.55\"/>",
                  x(p[0].get<double>()) - 1.5, yc(c), H - B - yc(c));
    chain += buf;
  }
  std::string svg = "<svg viewBox=\"0 0 600 240\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" "
                    "aria-label=\"score and chain level over the game's time\">";
  svg += "<rect x=\"56\" y=\"12\" width=\"514\" height=\"200\" fill=\"#0b1126\" stroke=\"#2b3f73\"/>";
  // Grid lines at 62, 112 and 162 cut the height of 200 into quarters.
  for (int i = 1; i < 4; ++i) {
    std::snprintf(buf, sizeof buf, "<line x1=\"56\" x2=\"570\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#18244a\"/>",
                  T + 50.0 * i, T + 50.0 * i);
    svg += buf;
  }
  // SVG paints in the order of the text, so the bars go in ahead of the score line, which then
  // stays visible on top of them.
  svg += chain;
  svg += "<polyline fill=\"none\" stroke=\"#f4d35e\" stroke-width=\"2.5\" points=\"" + score + "\"/>";
  std::snprintf(buf, sizeof buf, "%.0f", maxScore);
  svg += std::string("<text x=\"52\" y=\"22\" fill=\"#f4d35e\" font-size=\"11\" text-anchor=\"end\" font-family=\"monospace\">") +
         buf + "</text><text x=\"52\" y=\"212\" fill=\"#f4d35e\" font-size=\"11\" text-anchor=\"end\" font-family=\"monospace\">0</text>";
  std::snprintf(buf, sizeof buf, "%.0f", maxChain);
  svg += std::string("<text x=\"574\" y=\"22\" fill=\"#b070ff\" font-size=\"11\" font-family=\"monospace\">") + buf + "</text>";
  // Rounded to whole seconds: 83400 ms is shown as "83 s".
  std::snprintf(buf, sizeof buf, "%.0f s", maxMs / 1000);
  svg += std::string("<text x=\"570\" y=\"230\" fill=\"#8fb4ff\" font-size=\"11\" text-anchor=\"end\" font-family=\"monospace\">") +
         buf + "</text><text x=\"56\" y=\"230\" fill=\"#8fb4ff\" font-size=\"11\" font-family=\"monospace\">0 s</text></svg>";
  // The legend stands outside the drawing and repeats the colours of the line and the bars, so the
  // three places have to change together.
  svg += "<p><span style=\"color:#f4d35e\">&#9632; score</span> &nbsp; <span style=\"color:#b070ff\">&#9632; chain level</span>"
         " &nbsp; over the game's time</p>";
  return svg;
}

} // namespace

// Shows the first three entries of each board, with the board's heading linking to its full page.
std::string IndexPage(IStore& store) {
  std::string page = Head("Boards") + "<h1>Glintfall</h1>" + Nav();
  // Each literal becomes a std::string here, which lets the body compare it by content and join it
  // with +.
  for (const std::string board : {"daily", "easy", "medium", "hard", "classic"}) {
    // Only the daily board is asked for by day, and that day is worked out anew for every request,
    // so the page moves on to the next day's board without a restart.
    const auto entries = store.Board(board, board == "daily" ? DayOf(NowMs()) : "", 3);
    page += "<h2><a href=\"/boards/" + board + "\">" + Title(board) + "</a></h2><div class=\"well\">";
    if (entries.empty()) page += "No ranked run yet.";
    for (const TBoardEntry& e : entries)
      page += std::to_string(e.Rank) + ". " + PlayerLink(e.Player) + " " + std::to_string(e.Score) + "<br>";
    page += "</div>";
  }
  return page + Foot();
}

// The day is passed on to the store for any board, but shown in the title only for the daily one.
std::string BoardPage(IStore& store, const std::string& board, const std::string& day) {
  const std::string title = Title(board) + (board == "daily" ? " " + day : "");
  // Head escapes its own copy of the title, so the heading needs a separate HtmlEscape; escaping
  // once beforehand would show the entities in the browser tab.
  std::string page = Head(title) + "<h1>" + HtmlEscape(title) + "</h1>" + Nav() + "<div class=\"well\">";
  const auto entries = store.Board(board, day, 100);
  if (entries.empty()) {
    page += "<p>No ranked run yet.</p>";
  } else {
    page += "<table><tr><th>#</th><th>Player</th><th>Score</th><th>Rows</th><th>Colors</th><th>Run</th></tr>";
    // The rank printed is the one the store gives, not the position in this loop.
    for (const TBoardEntry& e : entries)
      page += "<tr><td>" + std::to_string(e.Rank) + "</td><td>" + PlayerLink(e.Player) + "</td><td>" +
              std::to_string(e.Score) + "</td><td>" + std::to_string(e.Rows) + "</td><td>" + std::to_string(e.Colors) +
              "%</td><td><a href=\"/runs/" + std::to_string(e.Run) + "\">" + std::to_string(e.Run) + "</a></td></tr>";
    page += "</table>";
  }
  return page + "</div>" + Foot();
}

// Takes a player already looked up, so an unknown name has to be dealt with by the caller. At most
// 100 runs are listed.
std::string PlayerPage(IStore& store, const TPlayerRow& player) {
  std::string page = Head(player.Name) + "<h1>" + HtmlEscape(player.Name) + "</h1>" + Nav() + "<div class=\"well\">";
  const auto runs = store.PlayerRuns(player.Id, 100);
  if (runs.empty()) {
    page += "<p>No run yet.</p>";
  } else {
    page += "<table><tr><th>Run</th><th>Board</th><th>Score</th><th>State</th><th>Date</th></tr>";
    // The state serves both as the cell's text and as its style class. A run without a board shows
    // "-", and the date is cut to its first ten characters; a shorter one is shown whole.
    for (const TRunRow& r : runs)
      page += "<tr><td><a href=\"/runs/" + std::to_string(r.Id) + "\">" + std::to_string(r.Id) + "</a></td><td>" +
              HtmlEscape(r.Board.empty() ? "-" : r.Board) + "</td><td>" + std::to_string(r.Score) + "</td><td class=\"" +
              r.State + "\">" + r.State + "</td><td>" + r.Date.substr(0, 10) + "</td></tr>";
    page += "</table>";
  }
  return page + "</div>" + Foot();
}

// Works from the row alone, without the store, so everything shown, the rank included, has to be
// filled in by the caller.
std::string RunPage(const TRunRow& r) {
  const std::string id = std::to_string(r.Id);
  std::string page = Head("Run " + id) + "<h1>Run " + id + "</h1>" + Nav() + "<div class=\"well\"><table>";
  // Adds its value as markup, since some rows pass links or spans; a caller with plain text has to
  // escape it first. It appends to the open table, so all rows must come before the line that
  // closes it.
  auto row = [&](const std::string& k, const std::string& v) { page += "<tr><th>" + k + "</th><td>" + v + "</td></tr>"; };
  row("Player", PlayerLink(r.Player));
  row("Board", r.Board.empty() ? "-" : "<a href=\"/boards/" + HtmlEscape(r.Board) + "\">" + HtmlEscape(Title(r.Board)) + "</a>");
  row("State", "<span class=\"" + r.State + "\">" + r.State + "</span>");
  if (!r.Reason.empty()) row("Reason", HtmlEscape(r.Reason));
  row("Score", std::to_string(r.Score));
  row("Rows", std::to_string(r.Rows));
  row("Colors", std::to_string(r.Colors) + "%");
  // A run with no rank, 0 here, gets no such row at all.
  if (r.Rank > 0) row("Rank", std::to_string(r.Rank));
  row("Sent", HtmlEscape(r.Date));
  // A queued run is told apart first, so that it says it is still waiting; any other state goes to
  // Chart, which has its own sentence for a run without a course.
  page += "</table></div><h2>The game</h2>" + (r.State == "queued" ? std::string("<p>Not verified yet.</p>") : Chart(r.Course));
  page += "<p><a href=\"/api/v1/runs/" + id + "/replay\" download>Download the replay</a> (glintfall --verify-replay FILE)</p>";
  return page + Foot();
}
