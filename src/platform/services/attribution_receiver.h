#pragma once

#include <map>
#include <string>

namespace legion {

// What the attribution client reports back. Every call comes on the main loop, at the start of a
// frame, never from inside a call to the client.
class AttributionReceiver {
public:
    using Data = std::map<std::string, std::string>;

    virtual ~AttributionReceiver() = default;

    virtual void OnConversionDataReceived(const Data& data) = 0;
    virtual void OnConversionDataFailed(const std::string& error) = 0;
    virtual void OnAppOpenAttributionReceived(const Data& data) = 0;
    virtual void OnAppOpenAttributionFailed(const std::string& error) = 0;
};

}  // namespace legion
