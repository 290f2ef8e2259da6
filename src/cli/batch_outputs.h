// Where a command run on several data files writes: one file each inside
// the folder -o names, called after its data file with the ending of the
// format (mysystem.dat gives FOLDER/mysystem.csv; the built-in sample
// DEMO.DAT gives FOLDER/DEMO.csv).
#ifndef ZEPHON_CLI_BATCH_OUTPUTS_H_
#define ZEPHON_CLI_BATCH_OUTPUTS_H_

#include <string>
#include <vector>

namespace zephon {

// The output of each data file (files as given on the command line) in
// folder, with ending (".csv"). False with a message when two data files
// would write the same output, or the folder cannot be made (it is made
// when it does not exist; its parent must) or is no folder.
bool BatchOutputPaths(const std::vector<std::string>& files, const std::string& folder,
                      const std::string& ending, std::vector<std::string>& paths,
                      std::string& error);

}  // namespace zephon

#endif  // ZEPHON_CLI_BATCH_OUTPUTS_H_
