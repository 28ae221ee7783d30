// Sustained ingest into the fleet's database, the receiver's way without the broker: 50 ovens'
// cycles (WorkStarted, UnitsProcessed with two boards and their metrics, WorkCompleted), each
// message read from its body and stored in batches of one transaction each. Every 100,000
// messages it prints the rate of that stretch, the resident memory and how the time split
// between making, reading and storing.
//   bench_fleet_ingest CONNINFO [MESSAGES] [BATCH]
#include <QDateTime>
#include <QUuid>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "factory/fleet_store/fleet_store.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes the number after "VmRSS:" in /proc/self/status, in kB; -1 if the line is not found.
long ResidentKiB() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Appended rather than "text" + std::to_string(n), which GCC 12 warns about falsely (-Wrestrict).
std::string Numbered(std::string prefix, long n) { return prefix.append(std::to_string(n)); }

std::string Uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

// The message is built by joining text with no escaping, so body, names and times must not contain
// quotes. body is the rest of MessageBody's members after $type.
std::string Envelope(const std::string& name, const std::string& oven, const std::string& at, const std::string& body) {
  return R"({"MessageName":"CFX.)" + name + R"(","Version":"2.1","TimeStamp":")" + at + R"(","UniqueID":")" + Uuid() +
         R"(","Source":")" + oven + R"(","MessageBody":{"$type":"CFX.)" + name + R"(, CFX",)" + body + "}}";
}

// Peak and time above liquidus follow from pwi: pwi 50 gives peak 240 and TAL 60. std::to_string
// writes six decimals.
std::string Unit(int position, const std::string& barcode, const std::string& in, const std::string& out, double pwi) {
  return R"({"UnitIdentifier":")" + barcode + R"(","UnitPositionNumber":)" + std::to_string(position) +
         R"(,"UnitResult":"Succeeded","UnitProcessData":{"$type":"CFX.Structures.ReflowProfiling.ReflowProfilingProcessData, CFX",)"
         R"("TimeDateUnitIn":")" + in + R"(","TimeDateUnitOut":")" + out + R"(","ProductName":"PCB-100","Barcode":")" + barcode +
         R"(","RecipeName":"PCB-100","ProcessWindowName":"PW-1","LotID":"L-1","Lane":1,"Result":"Passed","ProductionUnitPWI":)" +
         std::to_string(pwi) + R"(,"ThermalMetrics":{"Channel":"T1","PeakTemperature":)" + std::to_string(235 + pwi / 10) +
         R"(,"TimeAboveLiquidus":)" + std::to_string(50 + pwi / 5) + R"(,"MaxRisingSlope":1.8}}})";
}

// The three messages of cycle i.
std::vector<std::string> Cycle(long i) {
  // Cycles go to ovens 1 to 50 in turn.
  const std::string oven = Numbered("Factory.Oven.", i % 50 + 1);
  // Cycles start 30 s apart from a fixed base time, and each unit leaves 300 s after it entered.
  const QDateTime start = QDateTime::fromString("2025-01-01T00:00:00Z", Qt::ISODate).addSecs(i * 30);
  const std::string in = start.toString(Qt::ISODateWithMs).toStdString();
  const std::string out = start.addSecs(300).toString(Qt::ISODateWithMs).toStdString();
  // Barcodes 2i and 2i+1 keep every unit's barcode unique across all cycles.
  const std::string transaction = Uuid(), b1 = Numbered("B", 2 * i), b2 = Numbered("B", 2 * i + 1);
  const std::string units = R"("Units":[{"UnitIdentifier":")" + b1 + R"(","PositionNumber":1,"Status":"Pass"},)"
                            R"({"UnitIdentifier":")" + b2 + R"(","PositionNumber":2,"Status":"Pass"}])";
  // The three messages share one transaction ID, which is what links them into one cycle.
  return {Envelope("Production.WorkStarted", oven, in, R"("TransactionID":")" + transaction + R"(","Lane":1,)" + units),
          Envelope("Production.Processing.UnitsProcessed", oven, out,
                   R"("TransactionId":")" + transaction + R"(","OverallResult":"Succeeded","UnitProcessData":[)" +
                       Unit(1, b1, in, out, double(i % 1000) / 10) + "," + Unit(2, b2, in, out, double(i % 900) / 10) + "]"),
          Envelope("Production.WorkCompleted", oven, out, R"("TransactionID":")" + transaction + R"(","Result":"Completed",)" + units)};
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_fleet_ingest CONNINFO [MESSAGES] [BATCH]\n");
    return 2;
  }
  // Defaults are 1,000,000 messages in batches of 500.
  const long total = argc > 2 ? std::atol(argv[2]) : 1000000;
  const std::size_t batchSize = argc > 3 ? std::size_t(std::atol(argv[3])) : 500;
  FleetStore store(argv[1]);
  if (PgError e = store.Open()) {
    std::fprintf(stderr, "cannot open the database: %s\n", e.message.c_str());
    return 1;
  }
  std::printf("%10s %10s %10s %9s %9s %9s\n", "messages", "msg/s", "RSS KiB", "make s", "read s", "store s");
  Clock::duration making{}, reading{}, storing{};
  Clock::time_point stretch = Clock::now();
  const Clock::time_point begin = stretch;
  std::vector<IncomingMessage> batch;
  long done = 0, cycle = 0, stretchFrom = 0;
  std::vector<std::string> pending;
  while (done < total) {
    // The batch fills until it is full or the total is reached, so the last batch can be short: a
    // total of 1,000 with batches of 300 gives 300, 300, 300, 100.
    while (batch.size() < batchSize && done + long(batch.size()) < total) {
      Clock::time_point t = Clock::now();
      // A new cycle is made only after all three messages of the previous one have been taken.
      if (pending.empty()) pending = Cycle(cycle++);
      std::string body = std::move(pending.back());
      pending.pop_back();  // the cycle's messages arrive last first: the store must not mind
      // The making time covers only generating the text; parsing is timed separately.
      const Clock::time_point made = Clock::now();
      making += made - t;
      FleetRead read = ReadFleetMessages(body, "", QDateTime::currentDateTimeUtc());
      reading += Clock::now() - made;
      // The body is moved only after it has been parsed, since ReadFleetMessages reads it.
      batch.push_back({"/queue/cfx", std::move(body), std::move(read)});
    }
    const Clock::time_point t = Clock::now();
    const BatchOutcome outcome = store.Store(batch);
    storing += Clock::now() - t;
    // Any error, any quarantined message or any partial count ends the run with 1, so the rates
    // only ever describe batches that were stored whole.
    if (outcome.error || !outcome.quarantined.empty() || outcome.stored != int(batch.size())) {
      std::fprintf(stderr, "batch not stored whole: %s (%d stored, %zu quarantined)\n", outcome.error.message.c_str(),
                   outcome.stored, outcome.quarantined.size());
      return 1;
    }
    const long before = done;
    done += long(batch.size());
    batch.clear();
    // A line is printed when done crosses a multiple of 100,000, or at the end. With batches of
    // 300, going from 99,900 to 100,200 triggers one. The rate covers only the stretch since the
    // last line, while the three time columns are cumulative.
    if (done / 100000 != before / 100000 || done == total) {
      const Clock::time_point now = Clock::now();
      std::printf("%10ld %10.0f %10ld %9.1f %9.1f %9.1f\n", done, double(done - stretchFrom) / Seconds(now - stretch),
                  ResidentKiB(), Seconds(making), Seconds(reading), Seconds(storing));
      std::fflush(stdout);
      stretch = now;
      stretchFrom = done;
    }
  }
  // The overall rate covers the whole run, including making, reading, storing and printing.
  std::printf("overall: %.0f messages/s\n", double(done) / Seconds(Clock::now() - begin));
  return 0;
}
