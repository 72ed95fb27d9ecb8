// Car physics: a four-wheeled car on the ray-cast vehicle accelerates, turns, brakes, reverses,
// respects its speed limit and parks itself when the driver leaves.
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/car_anti_roll.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/car_dashboard.h"
#include "engine/physics/car_input.h"
#include "engine/physics/wheel_collider.h"
#include "physics_fixture.h"

using namespace physics_test;
using math::Vec3;

namespace {

// Builds a fresh car for each test, facing +z with +x to its right, and lets it come to rest, so
// that tests start from a standstill near the origin.
class CarTest : public PhysicsTest {
protected:
    CarTest() {
        StaticBox("Ground", {0, -0.5f, 0}, {400, 1, 400});
        engine::GameObject* root = Object("Car", {0, 1, 0});
        root->SetTag("Vehicle");
        root->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 0.6f, 4});
        car = root->AddComponent<engine::CarController>();
        input = root->AddComponent<engine::CarInput>();
        root->AddComponent<engine::CarAntiRoll>();
        dashboard = root->AddComponent<engine::CarDashboard>();
        // The loop order fixes the indices the tests use: wheels[0] is rear left, wheels[1] front
        // left, wheels[2] rear right and wheels[3] front right. Only the wheels with positive z
        // steer.
        for (float x : {-0.8f, 0.8f}) {
            for (float z : {-1.3f, 1.3f}) {
                auto* wheel = Object("Wheel", {x, 0.8f, z}, &root->transform())->AddComponent<engine::WheelCollider>();
                wheel->steer = z > 0;
                wheels.push_back(wheel);
            }
        }
        Seconds(1.5f);  // settle on the suspension
    }

    // The three inputs keep their values after this returns. A later plain Seconds() therefore
    // runs with the same pedals, which the brake test uses to hold the car still.
    void Drive(float gas, float steering, float brake, float seconds) {
        input->gas = gas;
        input->steering = steering;
        input->brake = brake;
        Seconds(seconds);
    }

    engine::Transform& body() { return car->transform(); }

    engine::CarController* car = nullptr;
    engine::CarInput* input = nullptr;
    engine::CarDashboard* dashboard = nullptr;
    std::vector<engine::WheelCollider*> wheels;
};

TEST_F(CarTest, RestsOnItsFourWheels) {
    EXPECT_EQ(car->WheelCount(), 4);
    EXPECT_EQ(car->GetComponent<engine::Rigidbody>()->mass(), car->mass);
    for (engine::WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        // The window means each spring carries some load without being pressed to its end.
        EXPECT_GT(w->compression(), 0.05f);
        EXPECT_LT(w->compression(), 0.9f);
    }
    EXPECT_NEAR(body().position().x, 0, 0.01f);
    EXPECT_NEAR(car->SpeedKmh(), 0, 0.5f);
    EXPECT_NEAR(body().up().y, 1, 1e-3f) << "level";
}

TEST_F(CarTest, AcceleratesForwardUnderGas) {
    // Taken after the car has settled, so the later comparison is against a true idle speed.
    const float rpm_idle = car->EngineRpm();
    Drive(1, 0, 0, 3);
    EXPECT_GT(car->SpeedKmh(), 30);
    EXPECT_GT(body().position().z, 10);
    EXPECT_NEAR(body().position().x, 0, 0.3f) << "straight ahead";
    EXPECT_GT(car->EngineRpm(), rpm_idle + 500);
    EXPECT_GT(wheels[0]->rpm(), 100);
    EXPECT_NEAR(dashboard->speed_kmh, car->SpeedKmh(), 2);
}

TEST_F(CarTest, TurnsUnderSteering) {
    Drive(0.6f, 1, 0, 3);  // full right lock
    EXPECT_GT(body().eulerAngles().y, 30);
    // Angles read from 0 to 360, so a slight left turn of 20 degrees would show as 340 and pass
    // the lower bound alone. The check on x settles the direction.
    EXPECT_LT(body().eulerAngles().y, 330);
    EXPECT_GT(body().position().x, 1) << "turned to the right";
    EXPECT_NEAR(wheels[1]->steerAngle(), car->max_steer_angle, 1e-3f) << "front wheel";
    EXPECT_EQ(wheels[0]->steerAngle(), 0) << "rear wheel";
}

TEST_F(CarTest, StopsUnderBrake) {
    Drive(1, 0, 0, 3);
    ASSERT_GT(car->SpeedKmh(), 30);
    Drive(0, 0, 1, 3);
    EXPECT_NEAR(car->SpeedKmh(), 0, 0.5f);
    // The brake is still held for the next second, so any change in z is the car creeping while it
    // should stand.
    const float z = body().position().z;
    Seconds(1);
    EXPECT_NEAR(body().position().z, z, 0.05f);
}

TEST_F(CarTest, BackGasBrakesThenReverses) {
    Drive(1, 0, 0, 2);
    const float fast = car->SpeedKmh();
    // Half a second is short enough to catch the braking phase. The same input held for four more
    // seconds must then carry the car through zero into reverse.
    Drive(-1, 0, 0, 0.5f);
    EXPECT_LT(car->SpeedKmh(), fast - 10) << "brakes first";
    Drive(-1, 0, 0, 4);
    EXPECT_LT(car->SpeedKmh(), -5) << "then reverses";
    EXPECT_GT(car->SpeedKmh(), -car->max_reverse_speed - 2);
}

TEST_F(CarTest, KeepsToItsTopSpeed) {
    // Changed after the car was built, so the limit has to be read while driving and not only at
    // setup.
    car->max_speed = 30;
    Drive(1, 0, 0, 8);
    EXPECT_NEAR(car->SpeedKmh(), 30, 3);
}

TEST_F(CarTest, ParksWhenTheDriverLeaves) {
    Drive(1, 0, 0, 2);
    // The gas field still holds 1 from the drive above. Coming to rest shows that this leftover
    // value no longer moves the car.
    input->SetEnabled(false);
    car->DriverLeft();
    EXPECT_TRUE(car->driverLeft());
    Seconds(4);
    EXPECT_NEAR(car->SpeedKmh(), 0, 0.5f);
    input->SetEnabled(true);
    Drive(1, 0, 0, 1);
    // Nothing resets the flag by hand: driving again with the input enabled clears it.
    EXPECT_FALSE(car->driverLeft());
    EXPECT_GT(car->SpeedKmh(), 5);
}

TEST_F(CarTest, FollowsTheVirtualAxesWhileTheyExist) {
    engine::Input& in = e().input();
    in.RegisterAxis("Vertical");
    in.RegisterAxis("Horizontal");
    // The fields of the input component are left alone here, so the motion can only come from the
    // axes. Horizontal -1 means left, towards negative x.
    in.SetAxis("Vertical", 1);
    in.SetAxis("Horizontal", -1);
    Seconds(2);
    EXPECT_GT(car->SpeedKmh(), 15);
    EXPECT_LT(body().position().x, -0.5f) << "turned left";
    in.UnregisterAxis("Vertical");
    in.UnregisterAxis("Horizontal");
    // With the axes gone these fields are in charge again, and the brake has to stop a car that
    // was at speed.
    input->gas = 0;
    input->steering = 0;
    input->brake = 1;
    Seconds(3);
    EXPECT_NEAR(car->SpeedKmh(), 0, 0.5f) << "fed values count again";
}

TEST_F(CarTest, LosingAWheelRebuildsTheCar) {
    wheels[0]->gameObject().SetActive(false);
    // The car picks up the change of wheels during a step, so the count is read only after one.
    // The same holds when the wheel returns.
    Steps(1);
    EXPECT_EQ(car->WheelCount(), 3);
    EXPECT_EQ(wheels[0]->car(), nullptr);
    EXPECT_FALSE(wheels[0]->isGrounded());
    wheels[0]->gameObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(car->WheelCount(), 4);
}

}  // namespace
