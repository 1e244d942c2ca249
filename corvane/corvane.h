// The update plug-in: answers the channel "auto_update".
#ifndef ZARVEK_CORVANE_H
#define ZARVEK_CORVANE_H

namespace corvane {

class Corvane {
public:
    virtual ~Corvane() = default;
};

} // namespace corvane

#endif
