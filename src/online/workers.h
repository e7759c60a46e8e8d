// The two background workers of online play: the uploader, which empties the outbox and tells the
// ticket's start and finish, and the ticket keeper, which keeps one ticket ready for the next game.
// Each runs on a thread of its own and talks to the game only through a lock held for a copy; nothing
// the game's thread calls waits on the network. Their state lives apart from the objects the game
// holds, so a worker stuck in a transfer at the end is left behind after a bounded wait rather than
// waited for.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/http.h"
#include "online/online_api.h"
#include "online/online_settings.h"

struct TWorkerTiming {
  int FirstPauseMs = 2000;   // after a failed try; doubled each time after
  int MaxPauseMs = 300000;
  int PollMs = 1000;         // between looks at a run's verdict
  int Polls = 30;
};

// Makes the transport a worker uses; it is given the worker's stop flag so a transfer under way ends
// when the worker is told to stop.
using TTransportMaker = std::function<std::unique_ptr<THttpTransport>(const std::atomic<bool>* stop)>;

class TUploader {
public:
  TUploader(TTransportMaker transport, TServerUrl server, std::string token, std::string userFolder,
            TWorkerTiming timing = {});
  ~TUploader();  // Stop(1 s)
  TUploader(const TUploader&) = delete;
  TUploader& operator=(const TUploader&) = delete;

  // Starts the thread, which first sends what an earlier run of the program left in the outbox.
  void Start();
  // A new entry is in the outbox (the game put it there).
  void Wake();
  // Tells the server a ticket's game began or ended, in the background, before any upload after it.
  void Stamp(const std::string& ticket, bool finish);
  // The newest verdict or trouble for the idle screen ("Online: rank 12 on Medium"), once; else empty.
  std::string TakeMessage();
  // Waits at most wait for the thread; what is not sent stays in the outbox for the next start.
  void Stop(std::chrono::milliseconds wait);

  struct TState;

private:
  std::shared_ptr<TState> State;
};

class TTicketKeeper {
public:
  TTicketKeeper(TTransportMaker transport, TServerUrl server, std::string token, std::string board,
                TWorkerTiming timing = {});
  ~TTicketKeeper();  // Stop(1 s)
  TTicketKeeper(const TTicketKeeper&) = delete;
  TTicketKeeper& operator=(const TTicketKeeper&) = delete;

  void Start();
  // The board whose ticket is kept (the configured difficulty changed); a ticket of another is dropped.
  void SetBoard(const std::string& board);
  // Hands over the ready ticket when it is fresh enough to start a game with, and fetches the next.
  std::optional<TTicket> Take();
  bool Ready() const;
  std::string TakeMessage();
  void Stop(std::chrono::milliseconds wait);

  struct TState;

private:
  std::shared_ptr<TState> State;
};
