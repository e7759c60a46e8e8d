// Racing the computer: while the player plays, the computer plays a game of its own in the background,
// headless, from the same options and the same start (so the same pieces), tick for tick with the
// player's game; the status box shows its score, and the end of the player's game says who won.
#include "app/race_verdict.h"
#include "bot/bot_games.h"
#include "host/host.h"

const TGameView* THost::RivalGame() const { return Rival ? &Rival->Game() : nullptr; }

void THost::FollowRace() {
  if (!RaceOn) return;
  const TReplay* recording = Session->RecordingInProgress();
  if (!recording) {
    // The player's game is back at the idle screen: the race is over.
    if (Rival) {
      Rival.reset();
      Session->ShowRace({});
    }
    return;
  }
  if (!Rival) StartRival(*recording);
  const TGameView& game = Session->View();
  const bool over = game.State() == TGameState::GameOver || game.State() == TGameState::Aborted ||
                    game.State() == TGameState::Tally;
  // The computer's game stops where the player's ended; the player's score still takes its bonuses.
  if (over) {
    RaceDecided = true;
    const int32_t mine = game.Score(), theirs = Rival->Game().Score();
    Session->ShowRace(TRaceStatus{theirs, RaceVerdict(mine, theirs)});
  }
}

void THost::StartRival(const TReplay& recording) {
  RaceDecided = false;
  Rival = std::make_unique<THeadlessBotGame>(Session->AppFolder());
  // The event that started the player's game starts the computer's, from where the player's stood.
  Rival->StartAsRecorded(recording);
}

void THost::TickRival(int lag) {
  if (!Rival || Session->View().Paused() || RaceDecided) return;
  if (Rival->InGame()) Rival->Step(lag);
  Session->ShowRace(TRaceStatus{Rival->Game().Score(), ""});
}
