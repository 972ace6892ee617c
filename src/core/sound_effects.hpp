#pragma once

namespace korvanel {

struct ProgramState;

// Short tone sequences gated by soundSetting. Two kinds of test are used: some play only
// when the setting is exactly "ON", others whenever it is not exactly "OFF".
void errorBeep(ProgramState& state);       // a refused key or value: 100 Hz, 4 ticks ("ON")
void soundCompleted(ProgramState& state);  // operation finished (not "OFF")
void soundAborted(ProgramState& state);    // ESC during a long operation (not "OFF")
void soundWarning(ProgramState& state);    // nothing to process (not "OFF")
void soundError(ProgramState& state);      // the error report ("ON")
void promptTone(ProgramState& state);      // an ordinary yes/no question ("ON")
void cautionTone(ProgramState& state);     // a question about destroying data ("ON")

}  // namespace korvanel
