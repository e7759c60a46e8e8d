// The uploader and the ticket keeper.
#include "online/workers.h"

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "online/outbox.h"

namespace {

using TClock = std::chrono::steady_clock;

// What every worker shares with its thread: the lock, the wake-up, the stop flag and whether the thread
// has ended yet.
struct TSync {
  // Guards Exited, Woken and Messages here, and in the derived states the fields the owner and the
  // thread both change: Stamps, Board, Ready and its two times. It is not held during a request,
  // so the game's calls do not wait for the network.
  std::mutex Lock;
  std::condition_variable Wake;
  std::condition_variable Ended;
  // Atomic because the loops read it without the lock, and the transport is given its address.
  std::atomic<bool> Stop{false};
  // Stop is the wish to end, Exited the thread's reply; Finish sets the one and waits for the
  // other.
  bool Exited = false;
  // Remembers a wake-up that comes while the thread is busy, so that the next Pause returns at
  // once instead of sleeping through it.
  bool Woken = false;
  std::thread Thread;
  std::deque<std::string> Messages;

  // Sleeps until woken, stopped or ms passed; true unless stopped.
  bool Pause(int ms) {
    std::unique_lock<std::mutex> hold(Lock);
    // The condition is tested before sleeping as well as after, so a Woken or Stop set earlier
    // ends the wait immediately.
    Wake.wait_for(hold, std::chrono::milliseconds(ms), [&] { return Woken || Stop.load(); });
    Woken = false;
    return !Stop.load();
  }
  void Say(std::string message) {
    std::lock_guard<std::mutex> hold(Lock);
    // Only the newest few matter to a person looking at the idle screen.
    if (Messages.size() >= 8) Messages.pop_front();
    Messages.push_back(std::move(message));
  }
  // Oldest message first; an empty string means there is none.
  std::string Take() {
    std::lock_guard<std::mutex> hold(Lock);
    if (Messages.empty()) return "";
    std::string m = std::move(Messages.front());
    Messages.pop_front();
    return m;
  }
  // Asks the thread to stop and waits at most the given time for it. After join or detach Thread
  // is no longer joinable, so the destructor's call after an explicit Stop does nothing.
  void Finish(std::chrono::milliseconds wait) {
    if (!Thread.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(Lock);
      // Set under the lock although it is atomic: otherwise the thread could test its condition,
      // miss the notify that follows and sleep on for its full pause.
      Stop = true;
    }
    Wake.notify_all();
    std::unique_lock<std::mutex> hold(Lock);
    const bool ended = Ended.wait_for(hold, wait, [&] { return Exited; });
    hold.unlock();
    // A thread still in a transfer past the wait holds its own share of the state and ends by itself.
    if (ended) Thread.join();
    else Thread.detach();
  }
  // The last thing a worker thread does with the state before it lets go of its share.
  void MarkEnded() {
    std::lock_guard<std::mutex> hold(Lock);
    Exited = true;
    Ended.notify_all();
  }
};

// Doubles the pause within the two limits. From 0, with a first pause of 1000 and a maximum of
// 5000, it gives 1000, 2000, 4000, 5000 and then stays there.
int NextPause(int pause, const TWorkerTiming& t) { return std::min(t.MaxPauseMs, std::max(t.FirstPauseMs, pause * 2)); }

}  // namespace

// Owned jointly by TUploader and its thread, so it survives whichever ends first. Transport is
// destroyed before the TSync base, so the Stop flag it points to outlives it.
struct TUploader::TState : TSync {
  std::unique_ptr<THttpTransport> Transport;
  TServerUrl Server;
  std::string Token;
  TOutbox Outbox;
  TWorkerTiming Timing;
  // Ticket and finish flag, in the order they were asked for. Callers add at the back and only the
  // thread takes from the front, so the front stays the same while its request runs.
  std::deque<std::pair<std::string, bool>> Stamps;

  TState(TServerUrl server, std::string token, std::string userFolder, TWorkerTiming timing)
      : Server(std::move(server)), Token(std::move(token)), Outbox(std::move(userFolder)), Timing(timing) {}

  // Asks for the outcome of a run at most Timing.Polls times, on the uploader's own thread, so
  // stamps and further runs wait meanwhile. A wake-up during a pause only brings the next question
  // forward; Run looks at both queues again afterwards.
  void Verdict(TOnlineApi& api, int64_t run, const std::string& board) {
    for (int i = 0; i < Timing.Polls; ++i) {
      if (!Pause(Timing.PollMs)) return;
      TRunState state;
      // A failed question uses up one poll, and the run itself is already with the server.
      if (api.Run(run, state).Answer != TAnswer::Done) continue;
      const std::string title = BoardTitle(state.Board.empty() ? board : state.Board);
      if (state.State == "verified") {
        Say(state.Rank > 0 ? "Online: rank " + std::to_string(state.Rank) + " on " + title
                           : "Online: verified on " + title + ", score " + std::to_string(state.Score));
        return;
      }
      if (state.State == "refused") {
        Say("Online: refused: " + state.Reason);
        return;
      }
    }
    Say("Online: run " + std::to_string(run) + " is sent and waits for its check");
  }

  // Handles one item a round, a stamp before an outbox entry. The answer then decides the pace: a
  // time-out lengthens the pause, a success or a refusal resets it, and an unknown token ends the
  // work.
  void Run() {
    TOnlineApi api(*Transport, Server, Token);
    int pause = 0;
    bool saidDown = false;
    while (!Stop.load()) {
      std::optional<std::pair<std::string, bool>> stamp;
      {
        std::lock_guard<std::mutex> hold(Lock);
        // Copied, not removed: the stamp leaves the queue only after an answer that settles it. On
        // TryLater it stays in front, and the replays wait behind it.
        if (!Stamps.empty()) stamp = Stamps.front();
      }
      TApiResult result;
      if (stamp) {
        result = api.Stamp(stamp->first, stamp->second);
        if (result.Answer != TAnswer::TryLater) {
          std::lock_guard<std::mutex> hold(Lock);
          Stamps.pop_front();
        }
      } else {
        const std::vector<std::string> waiting = Outbox.List();
        if (waiting.empty()) {
          // Nothing to do. Wake and Stamp end this pause early; the time limit makes the folder be
          // looked at again even without them.
          Pause(Timing.MaxPauseMs);
          continue;
        }
        TOutboxEntry entry;
        std::string error;
        if (!TOutbox::Read(waiting.front(), entry, error)) {
          Say("Online: cannot send " + error);
          // Moving the unreadable file out of the outbox lets the next entry come to the front.
          Outbox.Refuse(waiting.front(), error);
          continue;
        }
        int64_t run = 0;
        result = api.SubmitRun(entry.Replay, entry.Ticket, run);
        if (result.Answer == TAnswer::Done) {
          // Taken: from here on the server holds the run, and sending it again would be the same run.
          if (!Outbox.Remove(entry.Path, error)) Say("Online: " + error);
          Verdict(api, run, entry.Board);
        } else if (result.Answer == TAnswer::Refused) {
          Say("Online: refused: " + result.Reason);
          if (!Outbox.Refuse(entry.Path, error)) Say("Online: " + error);
        }
      }
      if (result.Answer == TAnswer::BadToken) {
        Say("Online: the server does not know this name's token; register the name again");
        // Nothing sent with this token can succeed; the outbox waits for the next start.
        while (Pause(Timing.MaxPauseMs)) {}
        return;
      }
      if (result.Answer == TAnswer::TryLater) {
        // Said once per outage; saidDown is cleared by the next answer that settles something.
        if (!saidDown) Say("Online: the server does not answer (" + result.Reason + "); games wait in the outbox");
        saidDown = true;
        pause = NextPause(pause, Timing);
        // The longer wait wins: with a pause of 2000 ms and a server asking for 30 seconds it is
        // 30000 ms. A wake-up still cuts it short.
        Pause(std::max(pause, result.RetryAfterSeconds * 1000));
      } else {
        pause = 0;
        saidDown = false;
      }
    }
  }
};

TUploader::TUploader(TTransportMaker transport, TServerUrl server, std::string token, std::string userFolder,
                     TWorkerTiming timing)
    : State(std::make_shared<TState>(std::move(server), std::move(token), std::move(userFolder), timing)) {
  // Made after State, because it needs the address of the flag inside it, and before Start, so the
  // thread finds it ready.
  State->Transport = transport(&State->Stop);
}

TUploader::~TUploader() { Stop(std::chrono::milliseconds(1000)); }

void TUploader::Start() {
  if (State->Thread.joinable()) return;
  // The thread captures its own share of the state and not this, so it can run on after the
  // TUploader is gone.
  std::shared_ptr<TState> state = State;
  State->Thread = std::thread([state] {
    state->Run();
    state->MarkEnded();
  });
}

void TUploader::Wake() {
  {
    std::lock_guard<std::mutex> hold(State->Lock);
    State->Woken = true;
  }
  State->Wake.notify_all();
}

void TUploader::Stamp(const std::string& ticket, bool finish) {
  {
    std::lock_guard<std::mutex> hold(State->Lock);
    State->Stamps.emplace_back(ticket, finish);
    State->Woken = true;
  }
  State->Wake.notify_all();
}

std::string TUploader::TakeMessage() { return State->Take(); }
void TUploader::Stop(std::chrono::milliseconds wait) { State->Finish(wait); }

// Holds at most one ticket in advance, so that a game can start without waiting for a request. The
// thread fills Ready and Take empties it.
struct TTicketKeeper::TState : TSync {
  std::unique_ptr<THttpTransport> Transport;
  TServerUrl Server;
  std::string Token;
  std::string Board;
  TWorkerTiming Timing;
  std::optional<TTicket> Ready;
  TClock::time_point UsableUntil{};  // Take hands the ticket over before this
  // Both times are on the steady clock, so setting the system's clock does not move them.
  TClock::time_point RenewAt{};

  TState(TServerUrl server, std::string token, std::string board, TWorkerTiming timing)
      : Server(std::move(server)), Token(std::move(token)), Board(std::move(board)), Timing(timing) {}

  // Keeps a fresh ticket for the current board: sleeps while the one at hand is good, otherwise
  // requests another.
  void Run() {
    TOnlineApi api(*Transport, Server, Token);
    int pause = 0;
    while (!Stop.load()) {
      std::string board;
      {
        std::unique_lock<std::mutex> hold(Lock);
        if (Ready && Ready->Board == Board && TClock::now() < RenewAt) {
          // Ends at the renewal time, on Take, on SetBoard or on Stop; the round then starts over
          // and judges the ticket afresh.
          Wake.wait_until(hold, RenewAt, [&] { return Woken || Stop.load(); });
          Woken = false;
          continue;
        }
        // Copied under the lock because SetBoard may change Board during the request. A ticket for
        // a board that is no longer current is not given out, and the next round asks again.
        board = Board;
      }
      TTicket ticket;
      const TApiResult result = api.NewTicket(board, ticket);
      if (result.Answer == TAnswer::Done) {
        // The server's clock says when the ticket lapses; a clock far off from ours (or none) is taken
        // as the minute tickets usually have.
        int64_t lifeMs = (ticket.ExpiresUnix - static_cast<int64_t>(std::time(nullptr))) * 1000;
        if (lifeMs <= 0 || lifeMs > 3600 * 1000) lifeMs = 60 * 1000;
        const TClock::time_point now = TClock::now();
        std::lock_guard<std::mutex> hold(Lock);
        Ready = ticket;
        RenewAt = now + std::chrono::milliseconds(lifeMs * 2 / 3);
        // Later than RenewAt on purpose: between the two the old ticket can still be taken while
        // its successor is being fetched.
        UsableUntil = now + std::chrono::milliseconds(lifeMs * 5 / 6);
        pause = 0;
        continue;
      }
      if (result.Answer != TAnswer::TryLater) {
        Say(result.Answer == TAnswer::BadToken
                ? "Online: the server does not know this name's token; register the name again"
                : "Online: no ticket: " + result.Reason);
        // No use asking again until the board changes.
        std::unique_lock<std::mutex> hold(Lock);
        // Waits for the board itself and not for Woken, so a Take does not set off another refused
        // request.
        Wake.wait(hold, [&] { return Stop.load() || Board != board; });
        continue;
      }
      pause = NextPause(pause, Timing);
      Pause(std::max(pause, result.RetryAfterSeconds * 1000));
    }
  }
};

TTicketKeeper::TTicketKeeper(TTransportMaker transport, TServerUrl server, std::string token, std::string board,
                             TWorkerTiming timing)
    : State(std::make_shared<TState>(std::move(server), std::move(token), std::move(board), timing)) {
  State->Transport = transport(&State->Stop);
}

TTicketKeeper::~TTicketKeeper() { Stop(std::chrono::milliseconds(1000)); }

void TTicketKeeper::Start() {
  if (State->Thread.joinable()) return;
  std::shared_ptr<TState> state = State;
  State->Thread = std::thread([state] {
    state->Run();
    state->MarkEnded();
  });
}

void TTicketKeeper::SetBoard(const std::string& board) {
  {
    std::lock_guard<std::mutex> hold(State->Lock);
    // The same board again keeps the ticket at hand; a real change drops it and wakes the thread
    // for a new one.
    if (State->Board == board) return;
    State->Board = board;
    State->Ready.reset();
    State->Woken = true;
  }
  State->Wake.notify_all();
}

std::optional<TTicket> TTicketKeeper::Take() {
  std::optional<TTicket> out;
  {
    std::lock_guard<std::mutex> hold(State->Lock);
    if (!State->Ready || State->Ready->Board != State->Board || TClock::now() >= State->UsableUntil) return out;
    // The swap leaves Ready empty, so a ticket is handed out once. Waking the thread makes it
    // fetch the next one right away.
    out.swap(State->Ready);
    State->Woken = true;
  }
  State->Wake.notify_all();
  return out;
}

// The same test as in Take, but only for this moment: the ticket may lapse before Take is called,
// so its empty result still has to be handled.
bool TTicketKeeper::Ready() const {
  std::lock_guard<std::mutex> hold(State->Lock);
  return State->Ready && State->Ready->Board == State->Board && TClock::now() < State->UsableUntil;
}

std::string TTicketKeeper::TakeMessage() { return State->Take(); }
void TTicketKeeper::Stop(std::chrono::milliseconds wait) { State->Finish(wait); }
