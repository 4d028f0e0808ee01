#pragma once

/** What the output plays; held by the processor, set by the editor's SUM and NULL keys. */
enum class ListenMode : int
{
    off = 0,      // the processed track
    sum = 1,      // track and reference summed
    nullTest = 2  // reference against the track
};

/** One block's control values as the engine uses them: raw parameter values, clamped by the engine. */
struct DovaSettings
{
    bool polarity = false;
    float delayMs = 0.0f;
    float fine = 0.0f;
    float rotateDeg = 0.0f;
    float centerHz = 120.0f;
    float trimDb = 0.0f;
    int listenMode = 0;
    bool bypass = false;
};
