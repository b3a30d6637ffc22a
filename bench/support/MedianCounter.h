#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

// Records each iteration's time and reports their median and 95th percentile, in milliseconds,
// as "median_ms" and "p95_ms"; and, beside it, the median of each named stage.
class MedianCounter
{
public:
    explicit MedianCounter(benchmark::State &state)
        : m_state(state)
    {
    }
    ~MedianCounter()
    {
        if (m_times.empty())
            return;
        m_state.counters["median_ms"] = percentile(m_times, 0.5) * 1000;
        m_state.counters["p95_ms"] = percentile(m_times, 0.95) * 1000;
        for (auto &[name, times] : m_stages)
            m_state.counters[name] = percentile(times, 0.5) * 1000;
    }

    void add(std::chrono::steady_clock::duration time)
    {
        const double seconds = std::chrono::duration<double>(time).count();
        m_times.push_back(seconds);
        m_state.SetIterationTime(seconds);
    }

    void addStage(const std::string &name, std::chrono::steady_clock::duration time)
    {
        m_stages[name].push_back(std::chrono::duration<double>(time).count());
    }

private:
    static double percentile(std::vector<double> times, double rank)
    {
        std::sort(times.begin(), times.end());
        return times[std::min(times.size() - 1, std::size_t(rank * double(times.size())))];
    }

    benchmark::State &m_state;
    std::vector<double> m_times;
    std::map<std::string, std::vector<double>> m_stages;
};
