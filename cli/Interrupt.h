#pragma once

// Ctrl-C (SIGINT) or SIGTERM while an instrument command runs. The first signal only asks the command to
// stop: it ends its wait, keeps what a download received and exits with 128 + the signal's number. A second
// signal ends the program at once.
void catchInterrupts();
bool interruptRequested();
// 130 after SIGINT, 143 after SIGTERM; 0 when no signal came.
int interruptExitStatus();
