#pragma once
// What the main window's relay and the customer display's process say to each
// other over their local socket: one JSON object a line.
//   display -> main   {"token": t}                         first line, else refused
//   main -> display   {"op":"call","seq":n,"method":m,"argument":a}
//   main -> display   {"op":"call","seq":n,"method":m,"bytes":b} then b bytes, then "\n":
//                     a call whose argument is those bytes as a text (a relayed
//                     display message: no escaping on the way, no JSON string to read)
//   display -> main   {"op":"answer","seq":n,"ok":b,"error":code}
//   display -> main   {"op":"ask","id":n,"method":m,"arguments":a}
//   main -> display   {"op":"reply","id":n,"value":v}       null: no answer
// Only a display started with an inspection folder (--inspect) also takes:
//   main -> display   {"op":"probe","id":n} / {"op":"shoot","id":n,"name":s[,"part":p]}
//   display -> main   {"op":"probed","id":n,"shown":[...],"texts":{...},"areas":{...},"players":[...]}
//                     / {"op":"shot","id":n,"ok":b}
#include <nlohmann/json.hpp>

#include <QByteArray>

#include <string>

namespace host::display {

inline QByteArray line(const nlohmann::json& object)
{
    return QByteArray::fromStdString(object.dump()) + '\n';
}

// A screenshot name kept to letters, digits, '_' and '-' (it names a file).
inline bool isSafeShotName(const std::string& name)
{
    if (name.empty() || name.size() > 80) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace host::display
