#pragma once
// One broadcast message of the ticker, or one bond line of a line-up position (then only
// title and color are used).

#include <string>

#include "Model/ModelProperty.h"

class BroadCastInfo : public engine::Ref {
    GX_RECORD(BroadCastInfo)

    std::string id;
    std::string title;
    std::string color;    // "#" and six hexadecimal digits
    int repeatCount = 0;  // times still to show; the server's "freq" 0 arrives as 999999
    int showing = 0;      // 1 while the ticker shows the message
};
