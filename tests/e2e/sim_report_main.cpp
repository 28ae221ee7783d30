// sim-report: writes into REPORT_DIR the report file the monitor records from lorn-sim's stream
// while its clock stands still at 2024-03-15 14:05:09 (the end-to-end run of the Windows build
// holds Wine's clock there), with an empty description. The stream is decoded from its bytes and
// recorded by the same decoder and recorder the monitor uses.
//   usage: sim-report REPORT_DIR [lorn-sim options: --cycles, --idle-seconds, --profile, --seed, --damage]
#include <cstdio>
#include <string>

#include "recording/cycle/cycle_recorder.h"
#include "recording/cycle/lstorage.h"
#include "controller/device/frame_codec.h"
#include "controller/device/packets.h"
#include "tools/sim_options.h"
#include "tools/sim_stream.h"

namespace {

// 2024-03-15 14:05:09, as days since 1899-12-30.
constexpr double FrozenNow = 45366.0 + (14 * 3600 + 5 * 60 + 9) / 86400.0;

class SilentView : public RecorderView {
 public:
  void ShowRecording(bool) override {}
  void ShowLidOpen(bool) override {}
  void ShowGlyph(int) override {}
  void CycleStarted() override {}
  std::string Description() override { return {}; }
  void QuestionPending() override {}  // left unanswered: the report is kept
  void ReportClosed() override {}
  void ReportFolderRefused(const std::string&, const std::string&) override {}
  void ReportWriteFailing(const std::string&, bool) override {}
  void ReportIncomplete(const std::string&, const std::string&) override {}
};

// The reader's hand-offs, done in place as the window does them.
class RecorderHandoff : public PacketHandoff {
 public:
  explicit RecorderHandoff(CycleRecorder& recorder) : recorder_(recorder) {}
  void Attach(const FrameDecoder& decoder) { decoder_ = &decoder; }
  void SyncStatus() override {
    const StatusPacket p = StatusPacket::From(decoder_->FrameBuf());
    recorder_.OnStatus(p.Open(), p.Running(), p.Stage);
  }
  void LogSample() override {
    const StatusPacket p = StatusPacket::From(decoder_->FrameBuf());
    if (const auto sample = recorder_.LogSample(p.Tr, p.Ti, p.Te)) recorder_.AppendSample(*sample);
  }
  void SyncProfile() override {}

 private:
  CycleRecorder& recorder_;
  const FrameDecoder* decoder_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = argc >= 2 ? ParseSimOptions(argc - 1, argv + 1, error) : std::nullopt;
  if (!options || options->stream.cycles <= 0) {
    std::fprintf(stderr, "usage: sim-report REPORT_DIR --cycles N [lorn-sim options] %s\n", error.c_str());
    return 2;
  }
  LStorage samples;
  samples.SetColumns(SampleColumnTypes, 4);
  SilentView view;
  CycleRecorder recorder(samples, view, [] { return FrozenNow; });
  recorder.SetReportDir(std::string(argv[1]) + "/");
  RecorderHandoff handoff(recorder);
  FrameDecoder decoder(handoff);
  handoff.Attach(decoder);
  SimStream sim(options->stream);
  for (auto chunks = sim.NextStep(); !chunks.empty(); chunks = sim.NextStep())
    for (const std::uint8_t b : SerialBytes(chunks)) decoder.ParseByte(b);
  return 0;
}
