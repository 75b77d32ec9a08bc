// Timing with QueryPerformanceCounter, medians, and the plain text table.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench.h"

namespace bench {
namespace {

// Multiplies the time target of each case in MeasureTogether. The limits on repetitions are not
// scaled, so even a scale of 0 still gives 15 timed runs per case.
double timeScale = 1.0;

// Takes the vector by value because it sorts it; the caller's runs keep the order in which they
// were taken.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank on the sorted runs; for the median of an even count, the
    // mean of the two middle runs.
    if (q == 0.5 && v.size() % 2 == 0) return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    // Ranks count from 1 and indexes from 0, hence the - 1. With 15 runs, q = 0.9 gives ceil(13.5)
    // = 14, so index 13, the second slowest run.
    size_t i = size_t(std::ceil(q * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

double NowMs() {
    // Computed on the first call only, since the counter frequency is fixed while the system runs.
    // A frequency of 10,000,000 ticks per second gives 0.0001 ms per tick.
    static double msPerTick = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return 1000.0 / double(f.QuadPart);
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return double(t.QuadPart) * msPerTick;
}

void SetTimeScale(double scale) { timeScale = scale; }

// Runs the cases in turns instead of one after the other, so a slow drift in machine speed is
// spread over the cases being compared. The results go into out only after the last case is done.
void MeasureTogether(const std::vector<Case>& cases, Figures& out) {
    constexpr int kWarmUp = 3, kMinReps = 15, kMaxReps = 5000, kRepsPerTurn = 250;
    constexpr double kTurnMs = 50;
    struct Runs {
        std::vector<double> times;
        double spent = 0;
        bool done = false;
    };
    std::vector<Runs> runs(cases.size());
    // A round that finds every case done leaves pending false and ends the loop; an empty list of
    // cases ends it after the first round.
    for (bool pending = true; pending;) {
        pending = false;
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            Runs& r = runs[i];
            if (r.done) continue;
            pending = true;
            if (c.enter) c.enter();
            // Warm-up runs are not recorded. The turn that follows records at least one time, so
            // this happens only in the first turn of a case.
            if (r.times.empty())
                for (int k = 0; k < kWarmUp; ++k) {
                    if (c.prepare) c.prepare();
                    c.body();
                }
            double turn = 0;
            // A turn ends after 250 runs or 50 ms of measured time. A body of 100 ms therefore
            // gets one run per turn, and one of 0.01 ms gets 250.
            for (int k = 0; k < kRepsPerTurn && turn < kTurnMs && !r.done; ++k) {
                if (c.prepare) c.prepare();
                // The clock starts after prepare, so its cost counts neither in the recorded time
                // nor towards the limits of the turn and the case.
                double t0 = NowMs();
                c.body();
                double t = NowMs() - t0;
                r.times.push_back(t);
                r.spent += t;
                turn += t;
                int n = int(r.times.size());
                // With a target of 500 ms, a 100 ms body stops at 15 runs because of the minimum,
                // and a 0.01 ms body at 5000 runs after only 50 ms.
                r.done = n >= kMaxReps ||
                         (n >= kMinReps && r.spent >= c.seconds * timeScale * 1000.0);
            }
            if (c.leave) c.leave();
        }
    }
    for (size_t i = 0; i < cases.size(); ++i)
        out[cases[i].key] = Stats{Percentile(runs[i].times, 0.5), Percentile(runs[i].times, 0.9),
                                  int(runs[i].times.size())};
}

Table::Table(std::vector<std::string> header) : header_(std::move(header)) {}

// A row of exactly one cell is what marks a section title for Print.
void Table::Section(const std::string& title) { rows_.push_back({title}); }

void Table::Row(const std::string& label, std::vector<std::string> cells) {
    cells.insert(cells.begin(), label);
    // Pads a label without cells to two entries, as Print would otherwise take the row for a
    // section title.
    cells.resize(std::max(cells.size(), size_t(2)));
    rows_.push_back(std::move(cells));
}

void Table::Print() const {
    std::vector<size_t> width(header_.size(), 0);
    auto widen = [&](const std::vector<std::string>& r) {
        // Titles are left out of the widths, so a long one does not stretch the first column.
        if (r.size() == 1) return;
        for (size_t i = 0; i < r.size() && i < width.size(); ++i)
            width[i] = std::max(width[i], r[i].size());
    };
    widen(header_);
    for (const auto& r : rows_) widen(r);
    size_t total = 0;
    for (size_t w : width) total += w + 2;
    auto line = [&](const std::vector<std::string>& r) {
        std::string out;
        for (size_t i = 0; i < width.size(); ++i) {
            std::string c = i < r.size() ? r[i] : "";
            // The first column is aligned left, the others right after a gap of two spaces. The
            // min keeps the unsigned subtraction from wrapping when a cell is wider than its
            // column.
            std::string pad(width[i] - std::min(width[i], c.size()), ' ');
            out += i == 0 ? c + pad : "  " + pad + c;
        }
        std::printf("%s\n", out.c_str());
    };
    line(header_);
    // Each column added 2 for a gap, but the first has none. Widths 10, 6 and 6 add up to 28, and
    // the rule is 26 characters long.
    std::printf("%s\n", std::string(total - 2, '-').c_str());
    for (const auto& r : rows_) {
        if (r.size() == 1)
            std::printf("%s\n", r[0].c_str());
        else
            line(r);
    }
    std::fflush(stdout);
}

std::string Ratio(double a, double b) {
    char buf[32];
    // Three significant digits, so that a ratio far below 1 still reads.
    if (b > 0)
        std::snprintf(buf, sizeof buf, "%.3gx", a / b);
    else
        std::snprintf(buf, sizeof buf, "-");
    return buf;
}

std::string Ms(double ms) {
    char buf[32];
    // The number of decimals falls as the value grows: 1.5 gives 1.5000, 12.346 gives 12.35 and
    // 123.456 gives 123.5. The choice is made before rounding, so 99.996 prints as 100.00.
    if (ms >= 100)
        std::snprintf(buf, sizeof buf, "%.1f", ms);
    else if (ms >= 10)
        std::snprintf(buf, sizeof buf, "%.2f", ms);
    else
        std::snprintf(buf, sizeof buf, "%.4f", ms);
    return buf;
}

std::vector<std::string> Cells(const Stats& s) {
    return {Ms(s.median), Ms(s.p90), std::to_string(s.reps)};
}

}  // namespace bench
