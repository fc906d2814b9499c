#pragma once
// What the board controller asks of the game when a run ends. The game's
// run-end owner answers (it books the run and picks the next screen); the
// board only turns the skater into a ragdoll and keeps the crash's timing.
//
// The default methods do nothing, so a board in a bare scene crashes into its
// ragdoll and stays there. Both are called on the main thread, from inside
// the board's frame: they must not destroy the board.
class Board;

class RunEndHost {
public:
    virtual ~RunEndHost() = default;
    // Crash(), once per run end, before the ragdoll is released: the run's
    // bookings (wallet, location records, counters, challenges).
    virtual void Crashed(Board&) {}
    // The pause after the crash is over: the tutorial's retry or the next screen.
    virtual void CrashSettled(Board&) {}
};
