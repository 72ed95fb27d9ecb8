// NetworkStream: what a stream observer writes (on the owner) or reads (on every other client)
// for one object, a fixed sequence of values in the same order on both sides.
//
//   void OnSerializeView(engine::NetworkStream& stream) override {
//       if (stream.IsWriting()) { stream.SendNext(health); stream.SendNext(seats); }
//       else { health = stream.ReceiveFloat(); ... }
//   }
//
// Writing nothing means "no change": the view then sends nothing for that observer this tick.
#pragma once

#include <cstdint>
#include <string>

#include "math/quat.h"
#include "math/vec3.h"
#include "net/protocol.h"
#include "net/stream_codec.h"

namespace engine {

class NetworkStream {
public:
    explicit NetworkStream(net::StreamWriter& writer) : writer_(&writer) {}
    NetworkStream(net::StreamReader& reader, net::ActorId sender, double sent_time)
        : reader_(&reader), sender_(sender), time_(sent_time) {}

    bool IsWriting() const { return writer_ != nullptr; }
    bool IsReading() const { return reader_ != nullptr; }
    // On a reading stream: the actor that sent it and the network time it arrived at.
    net::ActorId sender() const { return sender_; }
    double time() const { return time_; }
    // True when a read ran past the end or met a malformed value (reads then give defaults).
    bool failed() const { return reader_ && reader_->failed(); }

    void SendNext(bool v) { if (writer_) writer_->Bool(v); }
    void SendNext(std::uint8_t v) { if (writer_) writer_->Byte(v); }
    void SendNext(std::int32_t v) { if (writer_) writer_->Int32(v); }
    void SendNext(float v) { if (writer_) writer_->Float(v); }
    void SendNext(math::Vec3 v) { if (writer_) writer_->Vector3(v); }
    void SendNext(math::Quat v) { if (writer_) writer_->Quaternion(v); }
    void SendNext(const std::string& v) { if (writer_) writer_->String(v); }
    // Quantised forms for moving objects.
    void SendPosition(math::Vec3 v) { if (writer_) writer_->Position(v); }
    void SendRotation(math::Quat q) { if (writer_) writer_->Rotation(q); }
    void SendHeading(float degrees) { if (writer_) writer_->Heading(degrees); }
    void SendFraction(float v) { if (writer_) writer_->Fraction(v); }  // [-1, 1] in one byte

    bool ReceiveBool() { return reader_ ? reader_->Bool() : false; }
    std::uint8_t ReceiveByte() { return reader_ ? reader_->Byte() : 0; }
    std::int32_t ReceiveInt() { return reader_ ? reader_->Int32() : 0; }
    float ReceiveFloat() { return reader_ ? reader_->Float() : 0.0f; }
    math::Vec3 ReceiveVector3() { return reader_ ? reader_->Vector3() : math::Vec3{}; }
    math::Quat ReceiveQuaternion() { return reader_ ? reader_->Quaternion() : math::Quat{}; }
    std::string ReceiveString() { return reader_ ? reader_->String() : std::string(); }
    math::Vec3 ReceivePosition() { return reader_ ? reader_->Position() : math::Vec3{}; }
    math::Quat ReceiveRotation() { return reader_ ? reader_->Rotation() : math::Quat{}; }
    float ReceiveHeading() { return reader_ ? reader_->Heading() : 0.0f; }
    float ReceiveFraction() { return reader_ ? reader_->Fraction() : 0.0f; }

    bool HasWritten() const { return writer_ && writer_->size() > 0; }

private:
    net::StreamWriter* writer_ = nullptr;
    net::StreamReader* reader_ = nullptr;
    net::ActorId sender_ = 0;
    double time_ = 0;
};

// Implemented by components whose state a NetworkView streams.
class NetworkStreamObserver {
public:
    virtual ~NetworkStreamObserver() = default;
    virtual void OnSerializeView(NetworkStream& stream) = 0;
};

}  // namespace engine
