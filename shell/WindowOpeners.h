#pragma once

class CVORLIXDlg;

// The one place that connects each launcher button to its working window.
void connectWindowOpeners(CVORLIXDlg& launcher);
