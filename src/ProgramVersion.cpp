// The program's version, shown by the About window and written into the error report.
namespace quarlin {
const char* const kVersionText = "3.0.0";
}
