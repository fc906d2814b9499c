#pragma once
// The one owner of the end of a run. The board reports its crash here; from
// then on this class runs the whole sequence: the bookings (wallet, location
// records, counters, the day's challenges), the tutorial's retry, the choice
// of the next screen (continue offer, pinata, result), the continue, the
// pinata's hand-over to the result, the double-up and the run's "match"
// report. The flags of that sequence are set and cleared here only:
// pickedUpPinata (held on the controller because it is saved), the board's
// gPinataCaught and gDoubledUp, and "the match of this run end is sent".
//
// Screens call it instead of switching among the end screens themselves:
// the continue offer's Decline and ContinueRun, the pinata dialog's
// PinataOpened and PinataClosed, the result screen's PassToPinata.
#include <string>

#include "core/Seam.h"
#include "engine/core/Ref.h"
#include "run/RunEndHost.h"

class Board;
class GameState;

class RunEnd : public RunEndHost {
public:
    explicit RunEnd(GameState& game) : game_(game) {}

    // The board whose runs end here; done once by the scene assembly.
    void Attach(Board& board);
    Board* board() const { return board_.get(); }

    // RunEndHost.
    void Crashed(Board& board) override;
    void CrashSettled(Board& board) override;

    // The continue offer lapsed, was closed or could not be paid: the pinata
    // if one is waiting, else the result; the run is reported.
    void Decline();
    // A continue (paid or after its advert): the skater back on the ramp.
    void ContinueRun();
    // The pinata dialog opened: its coins are paid (returned; 0 when no
    // pinata was waiting), so no second pass.
    int PinataOpened();
    // The pinata dialog closed (or consent was declined over it): the result.
    void PinataClosed();
    // The result screen opens: true when it must hand over to the pinata first.
    bool PassToPinata();
    // The double-up advert's reward: flagged on the run and reported again.
    void DoubledUp();

    // The run's report; once per run end, once more after a double-up.
    void SendMatch();
    bool matchSent() const { return matchSent_; }

    // Seams to parts above the game module.
    seams::Hook<void()> restartTutorial{"RunEnd.restartTutorial"};  // the run screen's page 0
    seams::Hook<void(const Board&)> reportMatch{"RunEnd.reportMatch"};

private:
    void ChangeState(int state);

    GameState& game_;
    engine::Ref<Board> board_;
    bool matchSent_ = false;
};
