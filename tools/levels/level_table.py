"""The levels, easiest first. See make_levels.py for the kinds of item.

Lanes: `travel` seconds for one way, `wait` seconds standing before each way, `phase`,
`pingPong`, `cars` (a convoy of car templates), `dir` (-1: right to left). Ambushes also take
`hit` (where a crowd that runs on meets the car, behind its leader) and `delay`.
"""


def lane(s, travel, wait, phase, **more):
    return dict(kind="lane", s=s, travel=travel, wait=wait, phase=phase, **more)


def ambush(s, travel, wait, hit, **more):
    return dict(kind="ambush", s=s, travel=travel, wait=wait, hit=hit, **more)


def pickup(kind, s):
    return dict(kind=kind, s=s)


LEVELS = [
    # 1: the first level stays hand-written (assets/scenes/Level1.json): hold to run, one car.
    None,
    # 2: two cars on cycles of their own.
    dict(speed=6, skin=2, members=["Pig", "Pig", "Chick", "Pig"],
         track=[(60, 0), (60, 12), (60, -16), (50, 4)],
         items=[pickup("pigs", 30), lane(62, 1.2, 3.2, 0.5), pickup("chicks", 85),
                lane(118, 1.1, 2.6, 2.0, dir=-1),
                ambush(158, 2.4, 3, 1, cars=["Truck"]), ambush(178, 2.4, 2.6, 0, cars=["Truck"])]),
    # 3: parked cars: stop when one starts, go as soon as it has passed.
    dict(speed=7, skin=1, members=["Chick", "Pig", "Cow", "Pig"],
         track=[(60, 0), (60, 12), (60, -16), (60, 8), (50, -4)],
         items=[pickup("pigs", 30), ambush(62, 1.4, 2.2, 2, pingPong=True),
                pickup("chicks", 84), lane(102, 1.2, 2.4, 0.3, dir=-1), pickup("cows", 118),
                ambush(140, 1.8, 2.4, 3, cars=["Truck"]), lane(162, 1.1, 2.2, 1.6),
                ambush(190, 1.3, 2.0, 0, pingPong=True, dir=-1),
                ambush(212, 2.6, 2.6, 0, cars=["Truck"], pingPong=True)]),
    # 4: more parked cars, and trucks.
    dict(speed=6.5, skin=2, members=["Pig", "Cow", "Pig", "Chick"],
         track=[(60, 0), (60, 14), (60, -18), (60, 10), (60, -6)],
         items=[pickup("pigs", 28), ambush(55, 1.8, 2.2, 2, cars=["Truck"], pingPong=True),
                pickup("chicks", 80), ambush(105, 1.6, 2.0, 3, cars=["Truck"], dir=-1),
                pickup("cows", 130), pickup("pigs", 152),
                ambush(175, 1.8, 2.0, 3, cars=["Truck"], pingPong=True), lane(200, 1.1, 2.0, 0.4),
                ambush(222, 1.2, 1.8, 0, dir=-1), ambush(244, 2.8, 2.6, 1, cars=["Truck"])]),
    # 5: trucks are long.
    dict(speed=7, skin=3, members=["Cow", "Chick", "Pig"],
         track=[(60, 0), (60, 10), (60, -14), (60, 4)],
         items=[pickup("pigs", 30), lane(60, 1.2, 3, 1.0), pickup("chicks", 85),
                ambush(112, 1.6, 3, 2.5, cars=["Truck"]), lane(140, 1.2, 2.6, 0.6),
                ambush(165, 1.2, 3, 0, dir=-1),
                ambush(190, 2.6, 2.8, 2, cars=["Truck"], pingPong=True)]),
]

LEVELS += [
    # 6: stop at every lane.
    dict(speed=7, skin=3, members=["Cow", "Cow", "Chick", "Pig", "Cow"],
         track=[(60, 0), (60, 10), (60, -16), (60, 12), (60, -6)],
         items=[pickup("cows", 28), ambush(52, 1.4, 1.8, 2, pingPong=True),
                ambush(76, 3.0, 3.0, 4, cars=["Truck"], dir=-1), pickup("pigs", 100),
                ambush(124, 1.3, 1.6, 2, cars=["Car", "Taxi"], pingPong=True),
                pickup("chicks", 150), ambush(172, 3.0, 3.0, 4, cars=["Truck"], pingPong=True),
                ambush(196, 1.3, 2.0, 1, cars=["Taxi"]),
                pickup("cows", 212), ambush(234, 3.0, 3.0, 3, cars=["Truck"], pingPong=True,
                                            dir=-1)]),
]

LEVELS += [
    # 7: a big herd needs a long gap.
    dict(speed=8, skin=3, members=["Cow", "Pig", "Cow", "Chick"],
         track=[(60, 0), (60, 10), (60, -14), (60, 12), (60, -12), (60, 4)],
         items=[pickup("flock", 26), pickup("cows", 42),
                ambush(66, 3.0, 2.6, 4, cars=["Truck"], pingPong=True),
                ambush(90, 1.3, 1.6, 0, cars=["Car", "Taxi"], pingPong=True, dir=-1),
                pickup("pigs", 114), lane(130, 1.1, 1.8, 1.3),
                ambush(152, 3.0, 2.6, 3, cars=["Truck"], dir=-1),
                ambush(176, 1.3, 1.6, 0, pingPong=True), pickup("chicks", 198),
                ambush(224, 3.0, 2.6, 2, cars=["Truck", "Truck"], gap=8, pingPong=True),
                ambush(252, 1.3, 1.6, 0, dir=-1)]),
    # 8: bring as many as you can.
    dict(speed=8, skin=2, members=["Pig", "Cow", "Chick", "Pig", "Cow", "Chick"],
         track=[(60, 0), (60, 12), (60, -16), (60, 14), (60, -10), (60, 0)],
         items=[pickup("pigs", 28), ambush(52, 1.4, 1.7, 1, pingPong=True, dir=-1),
                ambush(76, 3.0, 2.8, 4, cars=["Truck"], pingPong=True), pickup("cows", 100),
                lane(118, 1.1, 1.8, 0.4), ambush(140, 1.3, 1.7, 0, cars=["Car", "Taxi"]),
                pickup("chicks", 164), ambush(188, 3.0, 2.8, 3, cars=["Truck"], dir=-1),
                ambush(212, 1.3, 1.7, 0, pingPong=True),
                ambush(236, 1.3, 1.7, 1, cars=["Car", "Taxi"], dir=-1),
                ambush(262, 3.0, 2.8, 2, cars=["Truck"], pingPong=True, dir=-1)]),
    # 9: traffic: cars on their own cycles between the parked ones.
    dict(speed=7.5, skin=1, members=["Chick", "Chick", "Pig", "Chick"],
         track=[(60, 0), (60, 14), (60, -18), (60, 12), (60, -8), (50, 0)],
         items=[pickup("chicks", 28), ambush(52, 1.4, 1.8, 1, pingPong=True),
                lane(70, 1.1, 2.0, 0.7, dir=-1), pickup("pigs", 95),
                ambush(118, 3.0, 2.8, 4, cars=["Truck"]), lane(136, 1.2, 1.9, 1.9),
                pickup("cows", 158), ambush(180, 1.3, 1.8, 1, cars=["Car", "Taxi"], pingPong=True),
                ambush(204, 3.0, 2.8, 3, cars=["Truck"], pingPong=True, dir=-1),
                ambush(228, 1.3, 1.8, 0, pingPong=True), lane(246, 1.1, 1.8, 0.9),
                ambush(268, 3.0, 2.8, 2, cars=["Truck"], dir=-1)]),
    # 10: pick up animals to grow your herd: the last lanes are many.
    dict(speed=8, skin=2, members=["Pig", "Pig", "Cow", "Chick"],
         track=[(60, 0), (60, 10), (60, -14), (60, 12), (60, -12), (60, 8), (60, -4)],
         items=[pickup("chicks", 26), ambush(48, 1.3, 1.5, 0, pingPong=True),
                ambush(66, 3.0, 2.5, 3, cars=["Truck"], dir=-1), pickup("pigs", 88),
                pickup("pigs", 104), ambush(124, 1.3, 1.5, 1, cars=["Car", "Taxi"]),
                pickup("flock", 146), ambush(168, 3.0, 2.5, 3, cars=["Truck"], pingPong=True),
                ambush(186, 1.3, 1.5, 0, pingPong=True, dir=-1),
                pickup("flock", 204), ambush(214, 1.3, 1.5, 1, cars=["Car", "Taxi"]),
                ambush(236, 3.0, 2.5, 2, cars=["Truck", "Truck"], gap=8, dir=-1),
                ambush(250, 1.3, 1.5, 1, pingPong=True), lane(266, 1.0, 1.6, 0.3),
                ambush(290, 3.0, 2.5, 3, cars=["Truck"], pingPong=True)]),
    # 11: two lanes close together: stop between them.
    dict(speed=8, skin=1, members=["Chick", "Pig", "Chick", "Cow", "Chick"],
         track=[(60, 0), (60, 14), (60, -16), (60, 10), (60, -10), (60, 6), (50, 0)],
         items=[pickup("pigs", 26), ambush(48, 1.3, 1.6, 1, pingPong=True),
                ambush(66, 3.0, 2.6, 3, cars=["Truck"], pingPong=True, dir=-1),
                pickup("cows", 90), ambush(112, 1.3, 1.6, 0, cars=["Car", "Taxi"], dir=-1),
                ambush(130, 1.3, 1.6, 1, pingPong=True), ambush(150, 1.1, 1.7, 2, dir=-1),
                lane(168, 1.1, 1.7, 0.2), ambush(190, 3.0, 2.6, 3, cars=["Truck"]),
                ambush(208, 1.3, 1.6, 0, pingPong=True, dir=-1), pickup("chicks", 230),
                ambush(254, 3.0, 2.6, 2, cars=["Truck", "Truck"], gap=8, pingPong=True),
                ambush(276, 1.3, 1.6, 1, cars=["Car", "Taxi"], dir=-1)]),
    # 12: every car is waiting for you.
    dict(speed=8, skin=3, members=["Cow", "Pig", "Chick", "Cow", "Pig"],
         track=[(60, 0), (60, 12), (60, -16), (60, 12), (60, -10), (60, 8), (60, -6)],
         items=[pickup("pigs", 26), ambush(46, 1.3, 1.4, 0, pingPong=True),
                ambush(64, 3.0, 2.4, 3, cars=["Truck"], pingPong=True, dir=-1),
                pickup("flock", 86), ambush(106, 1.3, 1.4, 1, cars=["Car", "Taxi"], pingPong=True),
                ambush(124, 3.0, 2.4, 2, cars=["Truck", "Truck"], gap=8),
                pickup("cows", 146), ambush(166, 1.3, 1.4, 0, pingPong=True, dir=-1),
                ambush(184, 3.0, 2.4, 3, cars=["Truck"], pingPong=True),
                ambush(204, 1.3, 1.4, 1, cars=["Car", "Taxi", "Car"], gap=5, dir=-1),
                pickup("chicks", 226), ambush(248, 3.0, 2.4, 2, cars=["Truck", "Truck"], gap=8,
                                              pingPong=True),
                ambush(268, 1.3, 1.4, 0, pingPong=True),
                ambush(288, 3.0, 2.4, 3, cars=["Truck"], dir=-1)]),
]
