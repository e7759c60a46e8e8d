// A started test game for the bonus games: the rule-test game with the balls' sounds recorded, balls and
// caterpillars placed by hand, and a stand-in falling piece (outside the sprite engine, so it only moves
// when a test moves it) for the balls to bounce off.
#pragma once
#include <memory>
#include <string>

#include "bonus/balls.h"
#include "bonus/chenille.h"
#include "playfield/block_sprite.h"
#include "rules/rule_game.h"

struct TBonusGame : TRuleGame {
  std::unique_ptr<TBlockSprite> Piece;

  TBonusGame() {
    for (const char* name : {"dig", "blockdownhit"}) {
      TWaveItem* item = G.DXWaveList.Find(name);
      if (!item) item = &G.DXWaveList.Add(name);
      item->Wave = "recording";
      std::string error;
      G.DXWaveList.Restore(*item, error);
    }
    G.ChainLevel = 1;
    G.Score = 0;
    G.BallBonusLimit = 0;
  }

  ~TBonusGame() { G.CurrentPiece = nullptr; }

  TBallSprite* Ball(double x, double y, double vx, double vy, int number = 1) {
    TBallSprite* b = G.DXSpriteEngine.Add<TBallSprite>(TBallSprite::DrawOrder, G, 0, 0, number);
    b->X = x;
    b->Y = y;
    b->VX = vx;
    b->VY = vy;
    return b;
  }

  TChenilleSprite* Chenille(int x, int y) {
    return G.DXSpriteEngine.Add<TChenilleSprite>(TChenilleSprite::DrawOrder, G, x, y);
  }

  // A one-block piece in play with its top-left corner at (x, y), well pixels.
  TBlockSprite& PieceAt(double x, double y, PieceState state, double speed = 0.1,
                        BlockKind kind = BlockKind::Normal) {
    Piece = std::make_unique<TBlockSprite>(G.DXSpriteEngine, G);
    Piece->Shape = {};
    Piece->Shape[0][0] = 1;
    Piece->X = x;
    Piece->Y = y;
    Piece->State = state;
    Piece->Speed = speed;
    Piece->Kind = kind;
    G.CurrentPiece = Piece.get();
    G.GameState = TGameState::PieceInPlay;
    return *Piece;
  }

  int Cell(int col, int row) const { return G.Playfield->Cells[col][row]; }

  template <typename T>
  int Alive() const {
    return static_cast<int>(Sprites<T>().size());
  }
};
