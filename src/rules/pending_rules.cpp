// Rule operations still being written. Whoever implements one of these in its own file removes it from
// here; when this file is empty it goes.
#include "app/game.h"
#include "rules/target_shape.h"
#include "scores/score_table.h"

void TGame::NextPiece() { GameState = TGameState::PieceInPlay; }
void TGame::NewColor() {}
void TGame::MarkColorCleared(int) {}
void TGame::DifficultyStep() {}
int TGame::CheckLines() { return 0; }
void TGame::CheckBoard() {}
int TGame::CheckColorGroups() { return 0; }
void TGame::CollectGroup(int, int, std::vector<std::pair<int, int>>&) {}
int TGame::ExplodeMarkedBlocks() { return 0; }
void TGame::CountCombo() {}
bool TGame::MatchTargetShape(const std::vector<std::pair<int, int>>&) const { return false; }
void TGame::AddScore(int, int, int, bool) {}
void TGame::AddBonus(const std::string&, int) {}
void TGame::SpeedUp() {}
void TGame::SpeedDown() {}
void TGame::AddSave() {}
void TGame::UseSave() {}
void TGame::QueuePieces(int, uint8_t) {}
double TGame::LevelFactorFor(int) { return 1.0; }
void TGame::StartChenille(int, int) {}
void TGame::LoadSkin(const std::string&) {}
void DrawScoreTable(TSurface&, const TScoreList&, const TPictureItem&, int) {}
void NewTargetShapeSprite(TGame&, int, int, int, int, int) {}
