// The room the music loops are played in: reverb and echo run round the loop. Each effect is run
// over the loop more than once and only the last pass is kept: by then its state is what it would be
// after the loop had already been playing, so the output is exactly periodic.
#include "sounds/room.h"

#include <algorithm>

namespace {

// Feeds a mono loop through delay lines whose contents carry over from one pass to the next. For
// the reverb, each side sums eight parallel combs and sends the total through four all-pass stages
// in series; the echo crosses two filtered delay lines instead. Both add to the caller's left and
// right, which must be at least as long as the send, while the DC blocker replaces its channel.
class TComb {
public:
  explicit TComb(size_t length) : Buffer(std::max<size_t>(length, 1), 0.0) {}
  double Process(double in, double feedback, double damping) {
    const double out = Buffer[Index];
    // The low-pass sits inside the feedback path, so highs fade faster with every trip round the
    // buffer; a damping of 0 recirculates the sample unchanged.
    Store = out * (1.0 - damping) + Store * damping;
    Buffer[Index] = in + Store * feedback;
    if (++Index == Buffer.size()) Index = 0;
    return out;
  }

private:
  TSamples Buffer;
  size_t Index = 0;
  double Store = 0;
};

class TAllPass {
public:
  explicit TAllPass(size_t length) : Buffer(std::max<size_t>(length, 1), 0.0) {}
  // A single impulse of 1 comes out as -1 at once, then 1, 0.5, 0.25 at successive buffer lengths,
  // which thickens the comb output.
  double Process(double in) {
    const double held = Buffer[Index];
    Buffer[Index] = in + held * 0.5;
    if (++Index == Buffer.size()) Index = 0;
    return held - in;
  }

private:
  TSamples Buffer;
  size_t Index = 0;
};

class TReverbChannel {
public:
  TReverbChannel(double sampleRate, size_t spread) {
    static const size_t combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const size_t passes[] = {556, 441, 341, 225};
    const double scale = sampleRate / 44100.0;
    // The lengths are frames at 44.1 kHz. At 22050 the first comb is 558 frames on the left and,
    // with spread 23, 569 on the right; the mismatch makes the sides differ.
    for (size_t c : combs) Combs.emplace_back(static_cast<size_t>((c + spread) * scale));
    for (size_t a : passes) AllPasses.emplace_back(static_cast<size_t>((a + spread) * scale));
  }
  double Process(double in, double feedback, double damping) {
    double sum = 0;
    for (TComb& c : Combs) sum += c.Process(in, feedback, damping);
    for (TAllPass& a : AllPasses) sum = a.Process(sum);
    return sum;
  }

private:
  std::vector<TComb> Combs;
  std::vector<TAllPass> AllPasses;
};

}  // namespace

void LoopReverb(const TSamples& send, double sampleRate, double roomSize, double damping, TSamples& left,
                TSamples& right) {
  TReverbChannel l(sampleRate, 0), r(sampleRate, 23);
  // Room sizes 0..1 map to 0.7..0.98. Feedback must stay below 1 or the combs would never die
  // away.
  const double feedback = 0.7 + 0.28 * roomSize;
  const double damp = damping * 0.4;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < send.size(); ++i) {
      const double in = send[i] * 0.015;
      const double wl = l.Process(in, feedback, damp), wr = r.Process(in, feedback, damp);
      if (pass == 1) {
        left[i] += wl;
        right[i] += wr;
      }
    }
  }
}

void LoopEcho(const TSamples& send, size_t delayFrames, double sampleRate, double feedback, TSamples& left,
              TSamples& right) {
  // delayFrames must be at least 1, as it sizes the lines and divides the index.
  TSamples lineL(delayFrames, 0.0), lineR(delayFrames, 0.0);
  TFilter darkL(TFilterKind::LowPass, sampleRate), darkR(TFilterKind::LowPass, sampleRate);
  size_t at = 0;
  for (int pass = 0; pass < 3; ++pass) {
    for (size_t i = 0; i < send.size(); ++i) {
      // Read both lines before writing either, because each is fed from the other.
      const double outL = lineL[at], outR = lineR[at];
      // The send enters only the left line. At feedback 0.38 an impulse returns left at full
      // level, then right at 0.38, then left at about 0.14, before darkening.
      lineL[at] = send[i] + darkL.Process(outR, 3500) * feedback;
      lineR[at] = darkR.Process(outL, 3500) * feedback;
      at = (at + 1) % delayFrames;
      if (pass == 2) {
        left[i] += outL;
        right[i] += outR;
      }
    }
  }
}

void LoopDcBlock(TSamples& channel) {
  // The second pass still reads the unfiltered channel, so results need their own buffer.
  TSamples out(channel.size());
  double x1 = 0, y1 = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < channel.size(); ++i) {
      const double y = channel[i] - x1 + 0.9995 * y1;
      x1 = channel[i];
      y1 = y;
      if (pass == 1) out[i] = y;
    }
  }
  channel.swap(out);
}
