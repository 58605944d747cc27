"""The fourteen slides of the slide panel: what each page shows and how it is rendered.

Each page names the body groups that are visible in its picture and the orthographic
camera that frames them (centre, half height, yaw in degrees; yaw 0 looks at the front).
make_pictures.py renders the pictures from these, make_fragment.py writes the page names
and descriptions into the scene.
"""

# Groups the renders switch on and off. The skeletal system is switched by its regions so
# that a page can show one region alone.
SKELETON = ["Bones of the Head", "Vertebral Column", "Thoracic Cage", "Shoulder Girdle",
            "Right Arm Bones", "Left Arm Bones", "Right Hand Bones", "Left Hand Bones",
            "Pelvic Girdle", "Right Leg Bones", "Left Leg Bones", "Right Foot Bones",
            "Left Foot Bones"]
# A group lists only its own parts, so the brain inside the nervous system is switched by
# its own groups.
BRAIN = ["Leftbrain", "Rightbrain", "Left cerebellum", "Right cerebellum", "Midline structures"]
GROUPS = ["Skin"] + SKELETON + BRAIN + [
    "Muscle System", "Nervous System", "Circulatory System", "Respiratory System",
    "Endocrine System", "Digestive System", "Kidneys and Ureters", "Eyes",
    "Urinary System .", "Reproductive System"]

ALL_BUT_SKIN = [g for g in GROUPS if g != "Skin"]


def page(key, name, info, groups, centre, half, yaw=0, brain_regions=False):
    return {"key": key, "name": name, "info": info, "groups": groups, "centre": centre,
            "half": half, "yaw": yaw, "brain_regions": brain_regions}


PAGES = [
    page("body", "The Human Body",
         "The body is built from organ systems that work together: the skeleton and muscles "
         "carry and move it, the heart and vessels supply it with blood, the lungs bring in "
         "oxygen, the digestive organs take in food and the nervous system steers it all. "
         "The skin wraps everything and keeps the inside apart from the world outside.",
         ALL_BUT_SKIN + ["Skin"], [0, 0.88], 0.95, yaw=20),
    page("skeleton", "The Skeleton",
         "An adult skeleton has about 206 bones. It holds the body up, protects the brain, "
         "heart and lungs, gives the muscles something to pull on and stores calcium. The "
         "red marrow inside many bones makes new blood cells every day.",
         SKELETON, [0, 0.88], 0.95),
    page("skull", "The Skull",
         "The skull is made of 22 bones. Eight of them form the cranium, a vault that shields "
         "the brain; the other fourteen shape the face. All but the lower jaw, the mandible, "
         "are locked together by fixed joints called sutures.",
         ["Bones of the Head", "Eyes"], [0, 1.6], 0.2, yaw=30),
    page("spine", "The Spine",
         "The vertebral column stacks 33 vertebrae: 7 in the neck, 12 in the chest, 5 in the "
         "lower back, and the fused sacrum and coccyx. Seen from the side it curves like a "
         "long S, which cushions every step. It carries the head and guards the spinal cord.",
         ["Vertebral Column", "Pelvic Girdle", "Bones of the Head"], [0, 1.2], 0.52, yaw=270),
    page("ribs", "The Rib Cage",
         "Twelve pairs of ribs curve from the spine to the front of the chest. The upper "
         "seven pairs join the breastbone, the sternum, through cartilage. The cage protects "
         "the heart and lungs and rises and falls with every breath.",
         ["Thoracic Cage", "Vertebral Column", "Shoulder Girdle"], [0, 1.24], 0.3),
    page("muscles", "The Muscles",
         "More than 600 skeletal muscles move the body. A muscle can only pull, so muscles "
         "work in pairs: the biceps bends the elbow and the triceps straightens it again. "
         "Together they make up about 40 percent of the body's weight.",
         ["Muscle System"] + SKELETON, [0, 0.88], 0.95, yaw=330),
    page("nerves", "The Nervous System",
         "The brain and the spinal cord form the central nervous system. Nerves branch from "
         "them into every part of the body, carrying signals to the muscles and bringing "
         "back touch, pain and position at up to 120 metres per second.",
         ["Nervous System"] + BRAIN, [0, 0.88], 0.95),
    page("brain", "The Brain",
         "The brain weighs about 1.4 kilograms and holds some 86 billion nerve cells. Its two "
         "hemispheres handle thought, language and the senses; the cerebellum at the back "
         "coordinates movement and balance. The colours show the regions of a brain atlas.",
         [], [0, 1.655], 0.12, yaw=300, brain_regions=True),
    page("circulation", "The Circulatory System",
         "Arteries carry blood away from the heart and veins bring it back. Pumped around the "
         "body about once a minute, the blood delivers oxygen and food to every cell and "
         "takes away carbon dioxide and waste.",
         ["Circulatory System"], [0, 0.88], 0.95),
    page("heart", "The Heart",
         "The heart is a muscular pump about the size of a fist. Its right side sends blood "
         "through the lungs, its left side through the rest of the body. It beats about "
         "100,000 times a day without ever resting.",
         ["Circulatory System"], [-0.01, 1.29], 0.17, yaw=20),
    page("lungs", "The Lungs",
         "Air flows through the larynx and the trachea into two bronchi and on into millions "
         "of tiny air sacs, the alveoli. There oxygen passes into the blood and carbon "
         "dioxide leaves it. The right lung has three lobes, the left one two.",
         ["Respiratory System"], [0, 1.3], 0.24),
    page("digestion", "The Digestive System",
         "Food travels from the mouth through the oesophagus to the stomach, which churns it "
         "with acid. The small intestine absorbs the nutrients, helped by bile from the liver "
         "and enzymes from the pancreas; the large intestine takes back the water.",
         ["Digestive System"], [0, 1.16], 0.42),
    page("kidneys", "The Kidneys",
         "The two kidneys filter all of the blood many times a day and turn waste and spare "
         "water into urine. The ureters carry it down to the bladder. The kidneys also help "
         "to keep the blood pressure steady.",
         ["Kidneys and Ureters", "Urinary System ."], [0, 0.95], 0.22),
    page("thyroid", "The Thyroid Gland",
         "The thyroid is an endocrine gland: it releases hormones straight into the blood. "
         "Its two lobes hug the windpipe just below the larynx. Its hormones set the pace "
         "of the body's metabolism, and the adrenal glands on top of the kidneys add "
         "adrenaline and cortisol when the body is under stress.",
         ["Endocrine System", "Respiratory System"], [0, 1.43], 0.11, yaw=20),
]
