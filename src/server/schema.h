// The schema's migrations, in order: each is applied once, in a transaction, and the number of the last
// one applied is kept in schema_version. The same text serves every database; {id} and {blob} are the
// one place their dialects differ (an auto-numbered key, a byte string).
#pragma once
#include <string>
#include <vector>

inline const std::vector<std::string>& Migrations() {
  static const std::vector<std::string> m = {
      // 1: players, tickets, runs and the queue.
      "CREATE TABLE players (id {id}, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE,"
      " token_hash TEXT NOT NULL UNIQUE, created_ms BIGINT NOT NULL);"
      "CREATE TABLE tickets (id TEXT PRIMARY KEY, player BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
      " board TEXT NOT NULL, seed BIGINT NOT NULL, day TEXT NOT NULL, issued_ms BIGINT NOT NULL,"
      " started_ms BIGINT NOT NULL DEFAULT 0, finished_ms BIGINT NOT NULL DEFAULT 0);"
      "CREATE TABLE runs (id {id}, player BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
      " ticket TEXT UNIQUE, hash TEXT NOT NULL UNIQUE, submitted_ms BIGINT NOT NULL,"
      " state TEXT NOT NULL, worker TEXT, lease_ms BIGINT NOT NULL DEFAULT 0, reason TEXT NOT NULL DEFAULT '',"
      " board TEXT NOT NULL DEFAULT '', day TEXT NOT NULL DEFAULT '', score INTEGER NOT NULL DEFAULT 0,"
      " rows_cleared INTEGER NOT NULL DEFAULT 0, colors INTEGER NOT NULL DEFAULT 0, course TEXT NOT NULL DEFAULT '[]');"
      // The files apart from the rows that are searched: a row holding its replay would have every look
      // at its later columns walk the whole file.
      "CREATE TABLE replays (run BIGINT PRIMARY KEY REFERENCES runs(id) ON DELETE CASCADE, body {blob} NOT NULL);"
      "CREATE INDEX runs_queue ON runs (state, id);"
      "CREATE INDEX runs_board ON runs (board, state, score);"
      "CREATE INDEX runs_player ON runs (player, id);",
  };
  return m;
}
