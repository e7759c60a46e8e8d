// The computer's game in a race: on stand-ins that draw nowhere and play nothing, steered by the computer
// player as fast as the rules allow, ticked with the player's game.
#pragma once
#include <memory>

#include "app/game.h"
#include "bot/bot_player.h"
#include "host/host.h"
#include "platform/headless_platform.h"

struct THost::TRival {
  TOffscreenDisplay Display;
  TSilentSound Sound;
  TBotInput Input;
  TStillClock Clock;
  TUnseenDialogs Dialogs;
  std::unique_ptr<TGame> Game;
  TBotPlayer Bot{0};
};
