// qreport answers: an answers file for a client, written out with the values its dialog starts
// with, for a person to edit and give back to `run --answers`.
#pragma once

namespace CLI {
class App;
}

namespace qreport::cli {

// Registers `answers DATADIR [-o FILE] [--force] [--kind KIND]`: writes the answers file that
// plays the dialog the client's run would open (the options dialog, or the report date dialog
// on the short route) with its first values, one commented `name=value` line per box and check
// box and the dialog's ending button last. Without -o, or with -o -, it goes to standard output;
// an existing FILE is replaced only with --force. Nothing in the client folder changes. Exit 0
// written, 1 the folder cannot be read or FILE exists or cannot be written, 2 wrong usage.
void AddAnswersCommand(CLI::App& app, int& exit_status);

}  // namespace qreport::cli
