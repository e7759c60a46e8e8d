// Runs glintfall-verify on one replay in a process of its own, bounded in CPU time, memory and wall
// time, so a crafted file can at most kill its own verifier.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TVerifierLimits {
  int CpuSeconds = 10;
  int64_t MemoryMb = 512;  // 0: no bound (a sanitizer's shadow memory cannot live under one)
  int WallMs = 20000;
};

struct TVerifierOutcome {
  bool Finished = false;  // it exited by itself (Status is its exit status)
  int Status = -1;
  int Signal = 0;         // what stopped it otherwise
  bool TimedOut = false;  // the server stopped it at its wall time
  std::string Output;     // its standard output, at most 4 MB
};

// args follow the program's path; nothing of the server's environment but PATH-free basics reaches it.
TVerifierOutcome RunVerifier(const std::string& program, const std::vector<std::string>& args,
                             const TVerifierLimits& limits);
